#include "tools/ymtool/YmSong.h"

#include "tools/ymtool/CommandFiles.h"

namespace kvadron::ymtool {

YmSong::YmSong(const std::string& name, const std::vector<std::uint8_t>& bytes,
               const kvym_options& options) {
    kvym_song* opened = nullptr;
    kvym_open_error error{};
    const int status = kvym_open_memory(bytes.data(), bytes.size(), &options, &opened, &error);
    Handle.reset(opened);
    if (status != KVYM_OK) {
        throw CommandError(name + ": " +
                           (error.text[0] != '\0' ? error.text : kvym_error_text(status)));
    }
    kvym_get_info(opened, &Info);
}

kvym_options defaultOptions(bool loop) {
    kvym_options options;
    kvym_options_init(&options);
    options.loop = loop ? 1 : 0;
    return options;
}

} // namespace kvadron::ymtool
