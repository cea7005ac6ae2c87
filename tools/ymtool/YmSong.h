#pragma once

#include <kvadron/ym.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::ymtool {

// A song opened by the player's library from the bytes of a file, with what the library tells
// of it. Throws CommandError, "NAME: reason" in the library's words, for bytes it does not
// play: not a song or an archive, another packing method, a damaged archive or song.
class YmSong {
public:
    YmSong(const std::string& name, const std::vector<std::uint8_t>& bytes,
           const kvym_options& options);

    kvym_song* handle() const { return Handle.get(); }
    const kvym_info& info() const { return Info; }

private:
    struct Closer {
        void operator()(kvym_song* song) const { kvym_close(song); }
    };
    std::unique_ptr<kvym_song, Closer> Handle;
    kvym_info Info{};
};

// The library's defaults (44,100 Hz, 16-bit stereo, oversampling on), looping or not.
kvym_options defaultOptions(bool loop);

} // namespace kvadron::ymtool
