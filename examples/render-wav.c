/* render-wav SONG OUT.wav: renders a YM song once through, at 44,100 Hz in 16-bit stereo, into
 * a WAV file. An example of libkvadron-ym: open a song, ask its length, render it in blocks,
 * close it, and say what failed.
 *
 * Build: cc -std=c99 render-wav.c $(pkg-config --cflags --libs kvadron-ym) -o render-wav
 */
#include <kvadron/ym.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum {
    CHANNELS = 2,
    SAMPLE_BYTES = 2,
    FRAME_BYTES = CHANNELS * SAMPLE_BYTES,
    HEADER_BYTES = 44,
    BLOCK_FRAMES = 4096
};

/* The most sample bytes that the header's 32-bit counts can hold. */
#define MAX_DATA_BYTES (UINT32_MAX - (HEADER_BYTES - 8))

static void put_le16(unsigned char* at, uint32_t value) {
    at[0] = (unsigned char)(value & 0xFF);
    at[1] = (unsigned char)((value >> 8) & 0xFF);
}

static void put_le32(unsigned char* at, uint32_t value) {
    put_le16(at, value & 0xFFFF);
    put_le16(at + 2, value >> 16);
}

/* The canonical header: RIFF, a 16-byte PCM "fmt " chunk, and the "data" chunk's size. */
static int write_header(FILE* out, uint32_t rate, uint32_t data_bytes) {
    unsigned char header[HEADER_BYTES];
    memcpy(header, "RIFF", 4);
    put_le32(header + 4, data_bytes + (HEADER_BYTES - 8));
    memcpy(header + 8, "WAVE", 4);
    memcpy(header + 12, "fmt ", 4);
    put_le32(header + 16, 16);
    put_le16(header + 20, 1); /* PCM */
    put_le16(header + 22, CHANNELS);
    put_le32(header + 24, rate);
    put_le32(header + 28, rate * FRAME_BYTES);
    put_le16(header + 32, FRAME_BYTES);
    put_le16(header + 34, SAMPLE_BYTES * 8);
    memcpy(header + 36, "data", 4);
    put_le32(header + 40, data_bytes);
    return fwrite(header, 1, sizeof header, out) == sizeof header;
}

/* Renders the whole song, opened at `rate`, into `out`; 0 when done, else prints why and
 * returns 1. */
static int render_song(kvym_song* song, uint32_t rate, FILE* out, const char* out_name) {
    kvym_info info;
    int status = kvym_get_info(song, &info);
    if (status != KVYM_OK) {
        fprintf(stderr, "render-wav: %s\n", kvym_error_text(status));
        return 1;
    }
    if (info.length < 0 || info.length > (int64_t)(MAX_DATA_BYTES / FRAME_BYTES)) {
        fprintf(stderr, "render-wav: %s: the song is too long for a WAV file\n", out_name);
        return 1;
    }
    /* The length is known before the first sample, so the header is written once. */
    if (!write_header(out, rate, (uint32_t)(info.length * FRAME_BYTES))) {
        fprintf(stderr, "render-wav: %s: %s\n", out_name, strerror(errno));
        return 1;
    }

    int16_t samples[BLOCK_FRAMES * CHANNELS];
    unsigned char bytes[sizeof samples];
    int64_t total = 0;
    for (;;) {
        int64_t frames = kvym_render(song, samples, BLOCK_FRAMES);
        if (frames < 0) {
            fprintf(stderr, "render-wav: %s\n", kvym_error_text((int)frames));
            return 1;
        }
        if (frames == 0) {
            break;
        }
        /* WAV samples are little-endian whatever the machine's order. */
        size_t count = (size_t)frames * CHANNELS;
        for (size_t i = 0; i < count; ++i) {
            put_le16(bytes + i * SAMPLE_BYTES, (uint16_t)samples[i]);
        }
        if (fwrite(bytes, SAMPLE_BYTES, count, out) != count) {
            fprintf(stderr, "render-wav: %s: %s\n", out_name, strerror(errno));
            return 1;
        }
        total += frames;
    }
    if (total != info.length) {
        fprintf(stderr, "render-wav: the song gave %lld frames, not the %lld of its length\n",
                (long long)total, (long long)info.length);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: render-wav SONG OUT.wav\n");
        return 2;
    }
    const char* song_name = argv[1];
    const char* out_name = argv[2];

    kvym_options options;
    int status = kvym_options_init(&options); /* 44,100 Hz, stereo, 16-bit, no loop */
    if (status != KVYM_OK) {
        fprintf(stderr, "render-wav: %s\n", kvym_error_text(status));
        return 1;
    }
    kvym_song* song = NULL;
    kvym_open_error error;
    status = kvym_open_file(song_name, &options, &song, &error);
    if (status != KVYM_OK) {
        fprintf(stderr, "render-wav: %s: %s\n", song_name, error.text);
        return 1;
    }

    FILE* out = fopen(out_name, "wb");
    if (out == NULL) {
        fprintf(stderr, "render-wav: %s: %s\n", out_name, strerror(errno));
        kvym_close(song);
        return 1;
    }
    int failed = render_song(song, options.sample_rate, out, out_name);
    kvym_close(song);
    if (fclose(out) != 0 && !failed) {
        fprintf(stderr, "render-wav: %s: %s\n", out_name, strerror(errno));
        failed = 1;
    }
    if (failed) {
        remove(out_name);
    }
    return failed;
}
