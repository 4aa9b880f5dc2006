#pragma once

#include <thread>

namespace talvenor {

// Reads the system's font configuration (fontconfig's configuration files and
// its cache of the installed fonts) on a thread of its own. Made first thing
// in main, before the application object, it overlaps the application's
// connection to the display; otherwise the window's first font would read it
// on the main thread, between building the window and showing it. wait()
// before anything asks for a font. Where the toolkit does not use fontconfig
// it does nothing.
class FontConfigurationLoader {
public:
    FontConfigurationLoader();
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

    void wait();

private:
    std::thread thread_;
};

}  // namespace talvenor
