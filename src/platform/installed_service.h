#pragma once
// A service the running program installs and tests replace for their own duration (the prompt, the
// dialog host, the print hosts): the installed one when there is one, else the default.
#include <utility>

namespace platform {

template <typename Service>
class InstalledService {
  public:
    // The installed service, null when none is installed.
    Service* installed() const { return current_; }
    // Installs a service (not owned; nullptr restores the default); answers the previous one.
    Service* install(Service* service) { return std::exchange(current_, service); }

  private:
    Service* current_ = nullptr;
};

// The same with a default instance of its own, used while nothing is installed.
template <typename Service, typename Default = Service>
class InstalledServiceWithDefault : public InstalledService<Service> {
  public:
    Service& get() {
        Service* current = this->installed();
        return current ? *current : fallback_;
    }

  private:
    Default fallback_;
};

}  // namespace platform
