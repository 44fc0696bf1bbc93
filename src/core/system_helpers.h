#pragma once
// System information for the default data folder and the operation log.
#include <string>

// The folder under which the default data folder is proposed ("<this>/Quibra数据/"): the user's
// home folder, the place meant for the user's own data (the configuration folder's parent when
// there is no home). Never ends with "/".
std::string GetDataDrive();

// The computer's host name; "" when it cannot be read.
std::string GetMachineName();
// The name of the user running the program; "" when it cannot be read.
std::string GetLoginUserName();
