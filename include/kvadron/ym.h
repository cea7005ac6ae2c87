/**
 * @file kvadron/ym.h
 * @brief libkvadron-ym: plays YM chiptunes (register dumps of a three-voice sound chip) into
 * the caller's buffers.
 *
 * A song opens from memory or from a file, as an LHA archive whose first member is packed
 * with "-lh5-" or as an unpacked "YM2!", "YM3!", "YM3b", "YM5!" or "YM6!" song. It renders at
 * the caller's sample rate, in 16-bit or float samples, mono or stereo, seeks to the sample, and
 * tells its kind, length and texts.
 *
 * @par Errors
 * Every function that can fail returns a ::kvym_status (or, for kvym_render(), a negative one);
 * kvym_error_text() gives a short English text for each. Nothing throws, aborts or prints: a
 * NULL or out-of-range argument is an error code. A failed open also says what was wrong with
 * the data in a ::kvym_open_error.
 *
 * @par Threads
 * Handles are independent: different handles may be used at the same time on different
 * threads, and opening or closing one changes nothing that another relies on. One handle is
 * used by one thread at a time; a program that shares one between threads must serialise the
 * calls on it. The functions that take no handle may be called from any thread at any time.
 *
 * @par Memory
 * Opening allocates what the handle needs, all of it; kvym_render() and the seeks allocate
 * nothing and take no lock, so they may run on a real-time audio thread.
 */
#ifndef KVADRON_YM_H
#define KVADRON_YM_H

#include <stddef.h>
#include <stdint.h>

#include <kvadron/ym_version.h>

#if defined(_WIN32)
#define KVYM_API
#elif defined(__GNUC__)
/** Marks the functions that the shared library exports. */
#define KVYM_API __attribute__((visibility("default")))
#else
#define KVYM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** The results of the library's calls: ::KVYM_OK, or a negative code that says what failed. */
typedef enum kvym_status {
    KVYM_OK = 0,                     /**< Done. */
    KVYM_ERROR_NULL_ARGUMENT = -1,   /**< A pointer that the call needs is NULL. */
    KVYM_ERROR_BAD_OPTION = -2,      /**< An option is out of range (see ::kvym_options). */
    KVYM_ERROR_FILE = -3,            /**< The file could not be opened or read. */
    KVYM_ERROR_NOT_A_SONG = -4,      /**< The data is neither a YM song nor an LHA archive. */
    KVYM_ERROR_UNSUPPORTED = -5,     /**< An LHA archive packed with a method other than -lh5-. */
    KVYM_ERROR_DAMAGED_ARCHIVE = -6, /**< A truncated or damaged LHA archive. */
    KVYM_ERROR_DAMAGED_SONG = -7,    /**< A YM song whose sizes, texts or frames do not fit. */
    KVYM_ERROR_NO_MEMORY = -8,       /**< Memory ran out. */
    KVYM_ERROR_BAD_ARGUMENT = -9,    /**< A number argument is out of range. */
    KVYM_ERROR_INTERNAL = -10        /**< A fault of the library itself; please report it. */
} kvym_status;

/** How samples are stored in the caller's buffer, channels interleaved. */
typedef enum kvym_sample_format {
    KVYM_SAMPLE_S16 = 0, /**< Signed 16-bit integers in the machine's byte order. */
    KVYM_SAMPLE_F32 = 1, /**< 32-bit floats: the 16-bit samples divided by 32768. */
    KVYM_SAMPLE_U8 = 2 /**< Unsigned 8-bit integers, 128 for silence, as the chip's 8-bit output. */
} kvym_sample_format;

/** The kinds of song, by the magic that starts the unpacked file. */
typedef enum kvym_kind {
    KVYM_KIND_YM2 = 0,  /**< "YM2!": fourteen registers a frame. */
    KVYM_KIND_YM3 = 1,  /**< "YM3!": as "YM2!". */
    KVYM_KIND_YM3B = 2, /**< "YM3b": as "YM3!", with a loop frame. */
    KVYM_KIND_YM5 = 3,  /**< "YM5!": header, digidrums, texts, sixteen bytes a frame. */
    KVYM_KIND_YM6 = 4   /**< "YM6!": as "YM5!", with two effects of any kind a frame. */
} kvym_kind;

/** The lowest sample rate that ::kvym_options accepts, in Hz. */
#define KVYM_MIN_SAMPLE_RATE 8000
/** The highest sample rate that ::kvym_options accepts, in Hz. */
#define KVYM_MAX_SAMPLE_RATE 192000
/** The sample rate of the defaults, in Hz: the rate the game plays at. */
#define KVYM_DEFAULT_SAMPLE_RATE 44100

/**
 * How a handle renders; fixed for the handle's life. Start from kvym_options_init(), which sets
 * the defaults (44,100 Hz, stereo, ::KVYM_SAMPLE_S16, no loop, oversampling on), and change what
 * differs. At a rate R the chip and its time base run as at 44,100 Hz with R in its place: the
 * output is not a resampled 44,100 Hz stream.
 */
typedef struct kvym_options {
    uint32_t sample_rate; /**< Hz, ::KVYM_MIN_SAMPLE_RATE to ::KVYM_MAX_SAMPLE_RATE. */
    uint32_t channels;    /**< 1 (the three voices mixed) or 2 (voice A left, B centre, C right). */
    uint32_t format;      /**< A ::kvym_sample_format. */
    uint32_t loop; /**< 0: the song ends after its last frame; 1: it repeats for ever from its loop
                      frame. */
    uint32_t oversampling; /**< 1: the chip runs at its own clock and each sample averages its ticks
                              (the player's sound); 0: one chip step per sample, rougher. */
} kvym_options;

/**
 * What a song is, as its file tells it. The texts live as long as the handle; a file stores
 * them one byte a character, which the library reads as Windows-1251 (the code page of the
 * game's own tunes; its Latin letters are ASCII's).
 */
typedef struct kvym_info {
    uint32_t kind;          /**< A ::kvym_kind. */
    uint32_t packed;        /**< 1 when the data was an LHA archive, 0 for an unpacked song. */
    int32_t frame_count;    /**< Frames (register sets) in the song. */
    int32_t loop_frame;     /**< The frame that a looping song goes on from after its last. */
    int32_t frame_rate;     /**< Frames a second: every song plays at 50. */
    int32_t digidrum_count; /**< Digidrum samples in a "YM5!"/"YM6!" song, else 0. */
    int64_t duration_ms;    /**< Length of one pass in milliseconds: 20 a frame. */
    int64_t length;      /**< Length of one pass in output frames at the handle's rate, exactly what
                            kvym_render() gives without looping. */
    const char* name;    /**< The song's name in UTF-8, "" when it has none. */
    const char* author;  /**< The author in UTF-8, "" when unknown. */
    const char* comment; /**< The comment in UTF-8, "" when none. */
} kvym_info;

/** The room a ::kvym_open_error gives its text, terminator included. */
#define KVYM_OPEN_ERROR_TEXT_SIZE 160

/** What was wrong with data that failed to open. */
typedef struct kvym_open_error {
    int32_t status;                       /**< The ::kvym_status that the open returned. */
    char text[KVYM_OPEN_ERROR_TEXT_SIZE]; /**< UTF-8, for example "truncated archive: the member
                                             ends before its packed size" or "packed with -lh6-, not
                                             -lh5-". */
} kvym_open_error;

/** An open song: opaque; made by kvym_open_memory() or kvym_open_file(), freed by kvym_close(). */
typedef struct kvym_song kvym_song;

/**
 * Sets @p options to the defaults: 44,100 Hz, 2 channels, ::KVYM_SAMPLE_S16, no loop,
 * oversampling on. With these a handle gives the game's own samples.
 * @return ::KVYM_OK, or ::KVYM_ERROR_NULL_ARGUMENT.
 */
KVYM_API int kvym_options_init(kvym_options* options);

/**
 * Opens a song held in memory; the library keeps its own copy, so @p data may go once this
 * returns.
 * @param data the bytes of an LHA "-lh5-" archive or of an unpacked YM song.
 * @param size how many bytes @p data holds.
 * @param options how to render, or NULL for the defaults of kvym_options_init().
 * @param[out] song the new handle; NULL when the open fails.
 * @param[out] error what was wrong, when the open fails; may be NULL.
 * @return ::KVYM_OK, or the code of what failed.
 */
KVYM_API int kvym_open_memory(const void* data, size_t size, const kvym_options* options,
                              kvym_song** song, kvym_open_error* error);

/**
 * Opens a song file, as kvym_open_memory() opens its bytes.
 * @param path the file's name, as the system takes it.
 * @param options how to render, or NULL for the defaults.
 * @param[out] song the new handle; NULL when the open fails.
 * @param[out] error what was wrong, when the open fails; may be NULL.
 * @return ::KVYM_OK, or the code of what failed (::KVYM_ERROR_FILE for a file that cannot be
 * read).
 */
KVYM_API int kvym_open_file(const char* path, const kvym_options* options, kvym_song** song,
                            kvym_open_error* error);

/** Frees a handle and all it holds; NULL is allowed and does nothing. */
KVYM_API void kvym_close(kvym_song* song);

/**
 * Renders the next output frames (one sample of every channel each) into @p buffer, in the
 * handle's format.
 * @param song the handle.
 * @param buffer room for @p frames frames: frames × channels samples of the format's size.
 * @param frames how many frames to write; 0 is allowed.
 * @return the frames written, which is @p frames except at the end of a song that does not
 * loop: there it is fewer, and 0 from then on. A negative ::kvym_status on a bad argument.
 */
KVYM_API int64_t kvym_render(kvym_song* song, void* buffer, int64_t frames);

/**
 * Moves to output frame @p position, counted from the song's start at the handle's rate: the
 * frames rendered next are those that a render from the start gives after dropping the first
 * @p position. A seek runs the chip forward without mixing, far faster than rendering there.
 * Past the end of a song that does not loop, the next render gives 0 frames.
 * @return ::KVYM_OK, ::KVYM_ERROR_NULL_ARGUMENT, or ::KVYM_ERROR_BAD_ARGUMENT for a negative
 * position.
 */
KVYM_API int kvym_seek(kvym_song* song, int64_t position);

/**
 * Moves to the first output frame of song frame @p frame (frames after the last count on
 * through the loop when the handle loops): kvym_seek() to frame × rate / 50, rounded down.
 * @return as kvym_seek().
 */
KVYM_API int kvym_seek_frame(kvym_song* song, int64_t frame);

/**
 * Moves to millisecond @p ms of the song: kvym_seek() to ms × rate / 1000, rounded down.
 * @return as kvym_seek().
 */
KVYM_API int kvym_seek_ms(kvym_song* song, int64_t ms);

/**
 * The output frame that the next render starts with, counted from the song's start (it goes
 * on growing when the song loops).
 * @return the position, or a negative ::kvym_status.
 */
KVYM_API int64_t kvym_tell(const kvym_song* song);

/**
 * Fills @p info with what the song is.
 * @return ::KVYM_OK or ::KVYM_ERROR_NULL_ARGUMENT.
 */
KVYM_API int kvym_get_info(const kvym_song* song, kvym_info* info);

/**
 * A short English text for a ::kvym_status, such as "not a YM song or LHA archive"; "unknown
 * error" for a number that is none. The text is static: never free it.
 */
KVYM_API const char* kvym_error_text(int status);

/**
 * The library's version as "MAJOR.MINOR.PATCH", the same as ::KVYM_VERSION_STRING of the
 * header it was built with. The text is static.
 */
KVYM_API const char* kvym_version(void);

/**
 * The library's version as one number, MAJOR × 10000 + MINOR × 100 + PATCH, to compare with
 * ::KVYM_VERSION of the header a program was built with.
 */
KVYM_API uint32_t kvym_version_number(void);

#ifdef __cplusplus
}
#endif

#endif /* KVADRON_YM_H */
