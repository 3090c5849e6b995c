#include "engine/audio/audio_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/file_util.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// libvorbisfile reads through these from a byte range in memory.
struct MemoryReader {
    std::string_view bytes;
    size_t at = 0;
};

size_t read_memory(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    size_t n = std::min(size * count, r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(r->at) : whence == SEEK_END ? ogg_int64_t(r->bytes.size()) : 0;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r->bytes.size())) return -1;
    r->at = size_t(to);
    return 0;
}

long tell_memory(void* source) { return long(static_cast<MemoryReader*>(source)->at); }

std::string_view view(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool open_ogg(MemoryReader& reader, OggVorbis_File& file) {
    ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    return ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
}

// Decodes the next stretch of at most `max_bytes` onto the end of out: the bytes decoded,
// 0 at the end, below 0 when the data breaks off.
long read_chunk(OggVorbis_File& file, std::vector<int16_t>& out, size_t max_bytes) {
    char buffer[16384];
    int section = 0;
    long got = OV_HOLE;
    while (got == OV_HOLE) got = ov_read(&file, buffer, int(std::min(sizeof buffer, max_bytes)), 0, 2, 1, &section);
    if (got <= 0) return got;
    size_t at = out.size();
    out.resize(at + size_t(got) / 2);
    std::memcpy(out.data() + at, buffer, size_t(got));
    return got;
}

// Reads every frame of an opened file; false when the data breaks off.
bool read_all(OggVorbis_File& file, AudioStream& out) {
    for (;;) {
        long got = read_chunk(file, out.pcm, SIZE_MAX);
        if (got <= 0) return got == 0;
    }
}

// The bytes as a stream kept encoded, once they open as Ogg Vorbis of one or two channels
// with a known length; nullptr otherwise.
AudioStreamRef kept_encoded(std::vector<uint8_t> bytes) {
    MemoryReader reader{view(bytes)};
    OggVorbis_File file;
    if (!open_ogg(reader, file)) return nullptr;
    auto stream = std::make_shared<AudioStream>();
    const vorbis_info* info = ov_info(&file, -1);
    stream->rate = int(info->rate);
    stream->channels = info->channels;
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    ov_clear(&file);
    if ((stream->channels != 1 && stream->channels != 2) || frames <= 0) return nullptr;
    stream->encoded_frames = size_t(frames);
    stream->ogg = std::move(bytes);
    return stream;
}

}  // namespace

AudioStreamRef AudioStream::decode_ogg(std::string_view bytes) {
    MemoryReader reader{bytes};
    OggVorbis_File file;
    if (!open_ogg(reader, file)) {
        log_error("AudioStream.decode_ogg: not an Ogg Vorbis stream (%zu bytes)", bytes.size());
        return nullptr;
    }
    auto stream = std::make_shared<AudioStream>();
    const vorbis_info* info = ov_info(&file, -1);
    stream->rate = int(info->rate);
    stream->channels = info->channels;
    // Sized once: grown by doubling, a long track's buffer would end up nearly twice its sound.
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (frames > 0) stream->pcm.reserve(size_t(frames) * size_t(std::max(info->channels, 1)));
    bool whole = (stream->channels == 1 || stream->channels == 2) && read_all(file, *stream);
    ov_clear(&file);
    if (!whole || stream->pcm.empty()) {
        log_error("AudioStream.decode_ogg: %d-channel stream unreadable or empty", stream->channels);
        return nullptr;
    }
    return stream;
}

AudioStreamRef AudioStream::load_ogg(const std::string& path) {
    auto bytes = read_binary_file(path);
    if (!bytes) {
        log_error("AudioStream.load_ogg: cannot read %s", path.c_str());
        return nullptr;
    }
    auto stream = decode_ogg(view(*bytes));
    if (!stream) log_error("AudioStream.load_ogg: %s did not decode", path.c_str());
    return stream;
}

AudioStreamRef AudioStream::stream_ogg(const std::string& path) {
    auto bytes = read_binary_file(path);
    if (!bytes) {
        log_error("AudioStream.stream_ogg: cannot read %s", path.c_str());
        return nullptr;
    }
    auto stream = kept_encoded(std::move(*bytes));
    if (!stream) log_error("AudioStream.stream_ogg: %s is not a readable Ogg Vorbis stream", path.c_str());
    return stream;
}

AudioStreamRef AudioStream::keep_ogg(std::string_view bytes) {
    auto stream = kept_encoded({bytes.begin(), bytes.end()});
    if (!stream) log_error("AudioStream.keep_ogg: not a readable Ogg Vorbis stream (%zu bytes)", bytes.size());
    return stream;
}

struct AudioReader::Decoder {
    MemoryReader bytes;
    OggVorbis_File file{};
    bool open = false;
    size_t next = 0;  // the frame the next read decodes

    explicit Decoder(std::string_view data) : bytes{data} { open = open_ogg(bytes, file); }
    ~Decoder() {
        if (open) ov_clear(&file);
    }
};

AudioReader::AudioReader(AudioStreamRef stream) : _stream(std::move(stream)) {
    if (!_stream || !_stream->is_encoded() || !restart() || !decode_past(0)) return;
    _first.assign(_held.begin(), _held.begin() + _stream->channels);
}

AudioReader::~AudioReader() = default;

float AudioReader::sample(size_t frame, int channel) {
    const AudioStream& s = *_stream;
    if (!s.is_encoded()) return s.sample(frame, channel);
    const size_t channels = size_t(s.channels), at = size_t(channel < s.channels ? channel : 0);
    if (frame < _held_first || frame >= _held_first + _held.size() / channels) {
        if (frame == 0 && !_first.empty()) return float(_first[at]) / 32768.f;
        if (frame < _held_first && !restart()) return 0;
        if (!decode_past(frame)) return 0;
    }
    return float(_held[(frame - _held_first) * channels + at]) / 32768.f;
}

size_t AudioReader::held_frames() const {
    return _stream && _stream->channels > 0 ? _held.size() / size_t(_stream->channels) : 0;
}

// From the first frame again, with a fresh decoder: the same frames as the first time.
bool AudioReader::restart() {
    _held.clear();
    _held_first = 0;
    _decoder = std::make_unique<Decoder>(view(_stream->ogg));
    if (!_decoder->open) _decoder.reset();
    return _decoder != nullptr;
}

// Decodes on until `frame` is held, keeping the one before it (the mixer interpolates
// between neighbours) and letting go of the rest.
bool AudioReader::decode_past(size_t frame) {
    if (!_decoder) return false;
    const size_t channels = size_t(_stream->channels);
    while (_decoder->next <= frame) {
        const size_t keep_from = frame > 0 ? frame - 1 : 0;
        if (keep_from > _held_first) {
            const size_t drop = std::min(keep_from - _held_first, _held.size() / channels);
            _held.erase(_held.begin(), _held.begin() + std::ptrdiff_t(drop * channels));
            _held_first += drop;
        }
        const long got = read_chunk(_decoder->file, _held, CHUNK_FRAMES * channels * sizeof(int16_t));
        if (got <= 0) return false;
        _decoder->next += size_t(got) / sizeof(int16_t) / channels;
    }
    return true;
}

}  // namespace engine
