#include "YmDecoder.h"

#include <gst/audio/audio.h>
#include <gst/audio/gstnonstreamaudiodecoder.h>

#include <kvadron/ym.h>

#include "SongPasses.h"
#include "SongTags.h"
#include "YmTypeFinder.h"

GST_DEBUG_CATEGORY_STATIC(kvadron_ym_dec_debug);
#define GST_CAT_DEFAULT kvadron_ym_dec_debug

/* Output frames in each buffer pushed: about a tenth of a second at 44,100 Hz, so that the
 * pipeline's cost per buffer stays small beside the rendering, and a pause or seek waits little. */
#define KVADRON_YM_BUFFER_FRAMES 4096

/* The base class calls every virtual method below with its mutex held (and so serialised
 * against the properties, the seeks and the queries); the handle is used only there. */
typedef struct {
    GstNonstreamAudioDecoder parent;
    /* The whole song file as it was loaded: a new handle opens from it when an option that a
     * handle fixes (rate, channels, format, looping) has to change. */
    GstBuffer* file;
    kvym_song* song;
    kvym_options options;
    kvym_info info;
    gint num_loops;
    /* The last pass played (0 the first, see SongPasses.h); -1 when the song loops for ever. */
    gint64 last_pass;
    /* The caps chosen at the load are to be checked against downstream before the first
     * buffer: the load runs as upstream delivers the file, and decodebin may link what follows
     * the decoder only after it. */
    gboolean caps_unconfirmed;
} KvadronYmDec;

typedef struct {
    GstNonstreamAudioDecoderClass parent_class;
} KvadronYmDecClass;

G_DEFINE_TYPE(KvadronYmDec, kvadron_ym_dec, GST_TYPE_NONSTREAM_AUDIO_DECODER)

#define KVADRON_YM_DEC(object) ((KvadronYmDec*)(object))

static GstStaticPadTemplate kvadron_ym_sink_template =
    GST_STATIC_PAD_TEMPLATE(GST_NONSTREAM_AUDIO_DECODER_SINK_NAME, GST_PAD_SINK, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS(KVADRON_YM_MEDIA_TYPE));

/* The library's samples are in the machine's byte order. S16 comes first: it is what the game
 * plays, and what is kept when downstream takes anything. */
#define KVADRON_YM_FORMATS "{ " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(F32) " }"
#define KVADRON_YM_RATES                                                                           \
    "[ " G_STRINGIFY(KVYM_MIN_SAMPLE_RATE) ", " G_STRINGIFY(KVYM_MAX_SAMPLE_RATE) " ]"
static GstStaticPadTemplate kvadron_ym_src_template = GST_STATIC_PAD_TEMPLATE(
    GST_NONSTREAM_AUDIO_DECODER_SRC_NAME, GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) " KVADRON_YM_FORMATS
                    ", layout = (string) interleaved, rate = (int) " KVADRON_YM_RATES
                    ", channels = (int) [ 1, 2 ]"));

static GstAudioFormat kvadron_ym_audio_format(const kvym_options* options) {
    return options->format == KVYM_SAMPLE_F32 ? GST_AUDIO_FORMAT_F32 : GST_AUDIO_FORMAT_S16;
}

static gsize kvadron_ym_frame_bytes(const kvym_options* options) {
    return options->channels *
           (options->format == KVYM_SAMPLE_F32 ? sizeof(gfloat) : sizeof(gint16));
}

static void kvadron_ym_release(KvadronYmDec* self) {
    kvym_close(self->song);
    self->song = NULL;
    self->info = (kvym_info){0};
    gst_clear_buffer(&self->file);
}

/* Posts what the library said about a file that does not open: its own text as the message,
 * the kind of failure as the error's code. Without the decoder's mutex, as the base class asks,
 * since an application may act on the element when it gets the message. */
static void kvadron_ym_post_open_error(KvadronYmDec* self, int status,
                                       const kvym_open_error* error) {
    GstStreamError code = GST_STREAM_ERROR_DECODE;
    switch (status) {
    case KVYM_ERROR_NOT_A_SONG:
        code = GST_STREAM_ERROR_WRONG_TYPE;
        break;
    case KVYM_ERROR_UNSUPPORTED:
        code = GST_STREAM_ERROR_CODEC_NOT_FOUND;
        break;
    default:
        break;
    }
    const gchar* text = error->text[0] != '\0' ? error->text : kvym_error_text(status);
    GST_NONSTREAM_AUDIO_DECODER_UNLOCK_MUTEX(self);
    gst_element_message_full(
        GST_ELEMENT(self), GST_MESSAGE_ERROR, GST_STREAM_ERROR, code, g_strdup(text),
        g_strdup_printf("libkvadron-ym refuses the song: %s (%d)", kvym_error_text(status), status),
        __FILE__, GST_FUNCTION, __LINE__);
    GST_NONSTREAM_AUDIO_DECODER_LOCK_MUTEX(self);
}

/* A handle with @options in place of the one there is, at output frame @position; on failure
 * the error is posted and the old handle stays. */
static gboolean kvadron_ym_open(KvadronYmDec* self, const kvym_options* options, gint64 position) {
    GstMapInfo map;
    if (!gst_buffer_map(self->file, &map, GST_MAP_READ)) {
        GST_NONSTREAM_AUDIO_DECODER_UNLOCK_MUTEX(self);
        GST_ELEMENT_ERROR(self, RESOURCE, READ, (NULL), ("cannot map the song's bytes"));
        GST_NONSTREAM_AUDIO_DECODER_LOCK_MUTEX(self);
        return FALSE;
    }
    kvym_song* song = NULL;
    kvym_open_error error = {0};
    const int status = kvym_open_memory(map.data, map.size, options, &song, &error);
    gst_buffer_unmap(self->file, &map);
    if (status != KVYM_OK) {
        kvadron_ym_post_open_error(self, status, &error);
        return FALSE;
    }
    kvym_close(self->song);
    self->song = song;
    self->options = *options;
    kvym_get_info(song, &self->info);
    if (position > 0) {
        kvym_seek(song, position);
    }
    return TRUE;
}

/* num-loops counts the passes after the first, from the pass that @position lies in. */
static void kvadron_ym_count_loops_from(KvadronYmDec* self, gint64 position) {
    self->last_pass = self->num_loops < 0
                          ? -1
                          : kvadron_ym_pass_of(&self->info, self->options.sample_rate, position) +
                                self->num_loops;
}

/* The output frame at which the song stops, or -1 for never. */
static gint64 kvadron_ym_end(const KvadronYmDec* self) {
    return self->last_pass < 0
               ? -1
               : kvadron_ym_pass_end(&self->info, self->options.sample_rate, self->last_pass);
}

/* Rate, channels and format as downstream takes them, as near as it allows to what @options
 * holds (the game's 44,100 Hz stereo 16-bit at first, then what is playing). */
static void kvadron_ym_follow_downstream(KvadronYmDec* self, kvym_options* options) {
    GstAudioFormat format = kvadron_ym_audio_format(options);
    gint rate = (gint)options->sample_rate;
    gint channels = (gint)options->channels;
    gst_nonstream_audio_decoder_get_downstream_info(GST_NONSTREAM_AUDIO_DECODER(self), &format,
                                                    &rate, &channels);
    options->format = format == GST_AUDIO_FORMAT_F32 ? KVYM_SAMPLE_F32 : KVYM_SAMPLE_S16;
    options->sample_rate = (guint32)CLAMP(rate, KVYM_MIN_SAMPLE_RATE, KVYM_MAX_SAMPLE_RATE);
    options->channels = (guint32)CLAMP(channels, 1, 2);
}

static gboolean kvadron_ym_set_output_format(KvadronYmDec* self) {
    return gst_nonstream_audio_decoder_set_output_format_simple(
        GST_NONSTREAM_AUDIO_DECODER(self), self->options.sample_rate,
        kvadron_ym_audio_format(&self->options), self->options.channels);
}

/* Downstream takes other caps now: a handle for them, at the same moment of the song. The base
 * class's sample counters move to the new rate with it, so that the time stamps go on. */
static gboolean kvadron_ym_renegotiate(KvadronYmDec* self) {
    kvym_options options = self->options;
    kvadron_ym_follow_downstream(self, &options);
    if (options.sample_rate == self->options.sample_rate &&
        options.channels == self->options.channels && options.format == self->options.format) {
        return TRUE;
    }
    const guint old_rate = self->options.sample_rate;
    const gint64 position = (gint64)gst_util_uint64_scale_int(
        (guint64)kvym_tell(self->song), (gint)options.sample_rate, (gint)old_rate);
    if (!kvadron_ym_open(self, &options, position)) {
        return FALSE;
    }
    GstNonstreamAudioDecoder* dec = GST_NONSTREAM_AUDIO_DECODER(self);
    dec->cur_pos_in_samples = gst_util_uint64_scale_int(dec->cur_pos_in_samples,
                                                        (gint)options.sample_rate, (gint)old_rate);
    dec->num_decoded_samples = gst_util_uint64_scale_int(dec->num_decoded_samples,
                                                         (gint)options.sample_rate, (gint)old_rate);
    GST_INFO_OBJECT(self, "now %u Hz, %u channel(s), %s", options.sample_rate, options.channels,
                    gst_audio_format_to_string(kvadron_ym_audio_format(&options)));
    return kvadron_ym_set_output_format(self);
}

static gboolean kvadron_ym_dec_load_from_buffer(GstNonstreamAudioDecoder* dec,
                                                GstBuffer* source_data, guint initial_subsong,
                                                GstNonstreamAudioSubsongMode initial_subsong_mode,
                                                GstClockTime* initial_position,
                                                GstNonstreamAudioOutputMode* initial_output_mode,
                                                gint* initial_num_loops) {
    (void)initial_subsong;
    (void)initial_subsong_mode;
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    kvadron_ym_release(self);
    self->file = gst_buffer_ref(source_data);
    self->num_loops = *initial_num_loops;

    kvym_options options;
    kvym_options_init(&options);
    /* A handle that loops serves every count of loops; one that does not ends by itself. */
    options.loop = self->num_loops != 0;
    kvadron_ym_follow_downstream(self, &options);
    if (!kvadron_ym_open(self, &options, 0)) {
        /* A failed load would have the base class post an error of its own while it holds the
         * mutex, which deadlocks an application whose bus handler reads the element's
         * properties then (gst-launch-1.0 does, to draw the pipeline for
         * GST_DEBUG_DUMP_DOT_DIR). So a song that does not open loads as none: its error is
         * posted, and the stream ends at the first decode. */
        self->options = options;
    }
    if (!kvadron_ym_set_output_format(self)) {
        return FALSE;
    }
    kvadron_ym_count_loops_from(self, 0);
    self->caps_unconfirmed = TRUE;
    *initial_position = 0;
    *initial_output_mode = GST_NONSTREAM_AUDIO_OUTPUT_MODE_STEADY;
    if (self->song != NULL) {
        GST_INFO_OBJECT(self, "%s song of %d frames, %" G_GINT64_FORMAT " output frames a pass",
                        self->info.packed ? "packed" : "unpacked", self->info.frame_count,
                        self->info.length);
    }
    return TRUE;
}

/* Positions are output frames; a time between two frames goes to the later one, so that the
 * first sample played is never before the time asked for. */
static gboolean kvadron_ym_dec_seek(GstNonstreamAudioDecoder* dec, GstClockTime* new_position) {
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    if (self->song == NULL) {
        return FALSE;
    }
    const gint rate = (gint)self->options.sample_rate;
    const guint64 frame = gst_util_uint64_scale_int_ceil(*new_position, rate, GST_SECOND);
    if (frame > G_MAXINT64 || kvym_seek(self->song, (gint64)frame) != KVYM_OK) {
        return FALSE;
    }
    kvadron_ym_count_loops_from(self, (gint64)frame);
    /* Rounded up, so that the base class, which rounds time down to frames, lands on it too. */
    *new_position = gst_util_uint64_scale_int_ceil(frame, GST_SECOND, rate);
    return TRUE;
}

static GstClockTime kvadron_ym_dec_tell(GstNonstreamAudioDecoder* dec) {
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    const gint64 position = kvym_tell(self->song);
    return position < 0 ? GST_CLOCK_TIME_NONE
                        : gst_util_uint64_scale_int((guint64)position, GST_SECOND,
                                                    (gint)self->options.sample_rate);
}

static GstTagList* kvadron_ym_dec_get_main_tags(GstNonstreamAudioDecoder* dec) {
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    return self->song == NULL ? NULL : kvadron_ym_song_tags(&self->info);
}

/* One pass, whatever the count of loops, as the base class defines a song's duration. */
static GstClockTime kvadron_ym_dec_get_subsong_duration(GstNonstreamAudioDecoder* dec,
                                                        guint subsong) {
    (void)subsong;
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    if (self->song == NULL) {
        return GST_CLOCK_TIME_NONE;
    }
    return gst_util_uint64_scale_int((guint64)self->info.length, GST_SECOND,
                                     (gint)self->options.sample_rate);
}

static gboolean kvadron_ym_dec_set_num_loops(GstNonstreamAudioDecoder* dec, gint num_loops) {
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    self->num_loops = num_loops;
    if (self->song == NULL) {
        return TRUE;
    }
    const gint64 position = kvym_tell(self->song);
    if (num_loops != 0 && self->options.loop == 0) {
        kvym_options options = self->options;
        options.loop = 1;
        if (!kvadron_ym_open(self, &options, position)) {
            return FALSE;
        }
    }
    kvadron_ym_count_loops_from(self, position);
    return TRUE;
}

static gint kvadron_ym_dec_get_num_loops(GstNonstreamAudioDecoder* dec) {
    return KVADRON_YM_DEC(dec)->num_loops;
}

static guint kvadron_ym_dec_get_supported_output_modes(GstNonstreamAudioDecoder* dec) {
    (void)dec;
    return 1u << GST_NONSTREAM_AUDIO_OUTPUT_MODE_STEADY;
}

static gboolean kvadron_ym_dec_decode(GstNonstreamAudioDecoder* dec, GstBuffer** buffer,
                                      guint* num_samples) {
    KvadronYmDec* self = KVADRON_YM_DEC(dec);
    if (self->song == NULL) {
        return FALSE;
    }
    /* The caps of the load not yet checked, downstream asking for new caps, or refusing those
     * sent (events still pending). The flag is looked at, not cleared: the base class clears
     * it when it negotiates. */
    GstPad* src = GST_NONSTREAM_AUDIO_DECODER_SRC_PAD(dec);
    if (self->caps_unconfirmed || gst_pad_needs_reconfigure(src) ||
        GST_PAD_HAS_PENDING_EVENTS(src)) {
        self->caps_unconfirmed = FALSE;
        if (!kvadron_ym_renegotiate(self)) {
            return FALSE;
        }
    }
    gint64 frames = KVADRON_YM_BUFFER_FRAMES;
    const gint64 end = kvadron_ym_end(self);
    if (end >= 0) {
        frames = MIN(frames, end - kvym_tell(self->song));
        if (frames <= 0) {
            return FALSE;
        }
    }
    const gsize frame_bytes = kvadron_ym_frame_bytes(&self->options);
    GstBuffer* out =
        gst_nonstream_audio_decoder_allocate_output_buffer(dec, (gsize)frames * frame_bytes);
    if (out == NULL) {
        GST_NONSTREAM_AUDIO_DECODER_UNLOCK_MUTEX(self);
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (NULL),
                          ("no output buffer: downstream takes none of the decoder's formats"));
        GST_NONSTREAM_AUDIO_DECODER_LOCK_MUTEX(self);
        return FALSE;
    }
    GstMapInfo map;
    gint64 rendered = 0;
    if (gst_buffer_map(out, &map, GST_MAP_WRITE)) {
        rendered = kvym_render(self->song, map.data, frames);
        gst_buffer_unmap(out, &map);
    }
    if (rendered <= 0) {
        gst_buffer_unref(out);
        return FALSE;
    }
    if (rendered < frames) {
        gst_buffer_set_size(out, (gssize)((gsize)rendered * frame_bytes));
    }
    *buffer = out;
    *num_samples = (guint)rendered;
    return TRUE;
}

/* The song goes when the element leaves READY, as the base class forgets it then too. */
static GstStateChangeReturn kvadron_ym_dec_change_state(GstElement* element,
                                                        GstStateChange transition) {
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(kvadron_ym_dec_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_READY_TO_NULL) {
        GST_NONSTREAM_AUDIO_DECODER_LOCK_MUTEX(element);
        kvadron_ym_release(KVADRON_YM_DEC(element));
        GST_NONSTREAM_AUDIO_DECODER_UNLOCK_MUTEX(element);
    }
    return result;
}

static void kvadron_ym_dec_finalize(GObject* object) {
    kvadron_ym_release(KVADRON_YM_DEC(object));
    G_OBJECT_CLASS(kvadron_ym_dec_parent_class)->finalize(object);
}

static void kvadron_ym_dec_class_init(KvadronYmDecClass* klass) {
    GST_DEBUG_CATEGORY_INIT(kvadron_ym_dec_debug, "ymdec", 0, "YM chiptune decoder");

    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->finalize = kvadron_ym_dec_finalize;

    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    element_class->change_state = kvadron_ym_dec_change_state;
    gst_element_class_add_static_pad_template(element_class, &kvadron_ym_sink_template);
    gst_element_class_add_static_pad_template(element_class, &kvadron_ym_src_template);
    gst_element_class_set_static_metadata(
        element_class, "YM chiptune decoder", "Codec/Decoder/Audio",
        "Plays YM chiptunes (register dumps of a three-voice sound chip, unpacked or in -lh5- "
        "archives) through libkvadron-ym",
        KVADRON_MAINTAINER);

    GstNonstreamAudioDecoderClass* decoder_class = GST_NONSTREAM_AUDIO_DECODER_CLASS(klass);
    decoder_class->load_from_buffer = kvadron_ym_dec_load_from_buffer;
    decoder_class->seek = kvadron_ym_dec_seek;
    decoder_class->tell = kvadron_ym_dec_tell;
    decoder_class->get_main_tags = kvadron_ym_dec_get_main_tags;
    decoder_class->get_subsong_duration = kvadron_ym_dec_get_subsong_duration;
    decoder_class->set_num_loops = kvadron_ym_dec_set_num_loops;
    decoder_class->get_num_loops = kvadron_ym_dec_get_num_loops;
    decoder_class->get_supported_output_modes = kvadron_ym_dec_get_supported_output_modes;
    decoder_class->decode = kvadron_ym_dec_decode;
}

static void kvadron_ym_dec_init(KvadronYmDec* self) {
    self->num_loops = 0;
    self->last_pass = 0;
    kvym_options_init(&self->options);
}
