#pragma once
#include <string>

namespace platform {

// The computer's name (host name) and the logged-in user's name.
std::string computerName();
std::string userName();

// Where the program keeps its installation settings (drov.PST) and the values it remembers per
// user (registry.ini): $XDG_CONFIG_HOME/drov (usually ~/.config/drov), created when missing.
std::string configFolder();

// The folder of the running executable (pictures shipped with the program lie there).
std::string programFolder();

}  // namespace platform
