/* play-sdl SONG [--seconds N]: plays a YM song once through on the sound card with SDL2, at the
 * device's own rate in float samples; the song's end, N seconds or Ctrl+C stops it. An example
 * of libkvadron-ym on a real-time audio thread: the device is opened first, the song is opened
 * at the rate the device took, and SDL's callback renders straight into SDL's buffer.
 *
 * Build: cc -std=c99 play-sdl.c $(pkg-config --cflags --libs kvadron-ym sdl2) -o play-sdl
 */
#include <kvadron/ym.h>

#include <SDL.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { CHANNELS = 2, DEVICE_FRAMES = 2048, POLL_MS = 20 };

/* What the callback shares with the main thread. The song is used by the callback alone while
 * the device plays; the flags are atomics. */
struct playback {
    kvym_song* song;
    SDL_atomic_t ended;   /* 1 once the song gave its last frame */
    SDL_atomic_t failure; /* a negative kvym_status from kvym_render, else 0 */
};

/* SDL's audio thread: render the next frames, silence after the end. kvym_render allocates
 * nothing and takes no lock, so it may run here. */
static void SDLCALL fill(void* userdata, Uint8* stream, int len) {
    struct playback* playback = userdata;
    float* samples = (float*)(void*)stream;
    int64_t wanted = len / (int)(sizeof(float) * CHANNELS);
    int64_t frames = 0;
    if (!SDL_AtomicGet(&playback->ended)) {
        frames = kvym_render(playback->song, samples, wanted);
        if (frames < 0) {
            SDL_AtomicSet(&playback->failure, (int)frames);
            frames = 0;
        }
        if (frames < wanted) {
            SDL_AtomicSet(&playback->ended, 1);
        }
    }
    for (int64_t i = frames * CHANNELS; i < wanted * CHANNELS; ++i) {
        samples[i] = 0.0f;
    }
}

/* `text` as a number of seconds, 0 or more; -1 when it is none. */
static double parse_seconds(const char* text) {
    char* end = NULL;
    double seconds = strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds >= 0.0 && seconds <= 86400.0)) {
        return -1.0;
    }
    return seconds;
}

/* Plays the open device until the song ends, `seconds` pass (when 0 or more) or SDL is asked
 * to quit (Ctrl+C, SIGTERM). */
static void wait_for_end(struct playback* playback, double seconds, int rate) {
    Uint32 start = SDL_GetTicks();
    while (!SDL_AtomicGet(&playback->ended) && !SDL_QuitRequested()) {
        if (seconds >= 0.0 && (double)(SDL_GetTicks() - start) >= seconds * 1000.0) {
            return;
        }
        SDL_Delay(POLL_MS);
    }
    if (SDL_AtomicGet(&playback->ended)) {
        /* The last frames are still in the device's buffer. */
        SDL_Delay((Uint32)(DEVICE_FRAMES * 1000 / rate + POLL_MS));
    }
}

static int play(const char* song_name, double seconds) {
    struct playback playback;
    playback.song = NULL;
    SDL_AtomicSet(&playback.ended, 0);
    SDL_AtomicSet(&playback.failure, 0);

    SDL_AudioSpec wanted;
    SDL_AudioSpec got;
    SDL_zero(wanted);
    wanted.freq = KVYM_DEFAULT_SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = CHANNELS;
    wanted.samples = DEVICE_FRAMES;
    wanted.callback = fill;
    wanted.userdata = &playback;
    /* The device keeps its own rate; the song is rendered at it, not resampled. */
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(NULL, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        fprintf(stderr, "play-sdl: no sound device: %s\n", SDL_GetError());
        return 1;
    }

    kvym_options options;
    int status = kvym_options_init(&options);
    if (status == KVYM_OK) {
        options.sample_rate = (uint32_t)got.freq;
        options.channels = CHANNELS;
        options.format = KVYM_SAMPLE_F32;
        kvym_open_error error;
        status = kvym_open_file(song_name, &options, &playback.song, &error);
        if (status != KVYM_OK) {
            fprintf(stderr, "play-sdl: %s: %s\n", song_name, error.text);
        }
    } else {
        fprintf(stderr, "play-sdl: %s\n", kvym_error_text(status));
    }
    kvym_info info;
    if (status == KVYM_OK) {
        status = kvym_get_info(playback.song, &info);
        if (status != KVYM_OK) {
            fprintf(stderr, "play-sdl: %s\n", kvym_error_text(status));
        }
    }
    if (status == KVYM_OK) {
        printf("%s: \"%s\" by %s, %lld.%03lld s, at %d Hz\n", song_name, info.name,
               info.author[0] != '\0' ? info.author : "someone",
               (long long)(info.duration_ms / 1000), (long long)(info.duration_ms % 1000),
               got.freq);
        fflush(stdout);
        SDL_PauseAudioDevice(device, 0);
        wait_for_end(&playback, seconds, got.freq);
    }
    /* Closing the device stops the callback; only then may the song go. */
    SDL_CloseAudioDevice(device);
    kvym_close(playback.song);

    int failure = SDL_AtomicGet(&playback.failure);
    if (status == KVYM_OK && failure != 0) {
        fprintf(stderr, "play-sdl: %s\n", kvym_error_text(failure));
        status = failure;
    }
    return status == KVYM_OK ? 0 : 1;
}

int main(int argc, char** argv) {
    double seconds = -1.0;
    if (argc == 4 && strcmp(argv[2], "--seconds") == 0) {
        seconds = parse_seconds(argv[3]);
    }
    if (!(argc == 2 || (argc == 4 && seconds >= 0.0))) {
        fprintf(stderr, "usage: play-sdl SONG [--seconds N]\n");
        return 2;
    }
    /* The events part of SDL turns Ctrl+C into a request to quit. */
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "play-sdl: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int result = play(argv[1], seconds);
    SDL_Quit();
    return result;
}
