#include "ui/font_configuration.h"

#if TALVENOR_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace talvenor {

FontConfigurationLoader::FontConfigurationLoader()
{
#if TALVENOR_HAVE_FONTCONFIG
    // fontconfig keeps one configuration per process and sets it up once;
    // the toolkit's own call later finds it in place.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigurationLoader::~FontConfigurationLoader()
{
    wait();
}

void FontConfigurationLoader::wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace talvenor
