#include "engine/audio/audio_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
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

// Reads every frame of an opened file; false when the data breaks off.
bool read_all(OggVorbis_File& file, AudioStream& out) {
    char buffer[16384];
    int section = 0;
    for (;;) {
        long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) return true;
        if (got < 0 && got != OV_HOLE) return false;
        if (got < 0) continue;
        size_t at = out.pcm.size();
        out.pcm.resize(at + size_t(got) / 2);
        std::memcpy(out.pcm.data() + at, buffer, size_t(got));
    }
}

}  // namespace

AudioStreamRef AudioStream::decode_ogg(std::string_view bytes) {
    MemoryReader reader{bytes};
    ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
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
    auto stream = decode_ogg({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (!stream) log_error("AudioStream.load_ogg: %s did not decode", path.c_str());
    return stream;
}

}  // namespace engine
