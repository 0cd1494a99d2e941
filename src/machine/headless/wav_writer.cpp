// The canonical 44-byte header; every number little-endian whatever the host.
#include "machine/headless/wav_writer.h"

#include <algorithm>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace machine {
namespace {

constexpr size_t kHeaderBytes = 44;

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    // Low half first: 0x12345678 is stored as 78 56 34 12.
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

void Header(const WavFile& wav, uint8_t h[kHeaderBytes]) {
    // Bytes in one frame, at two per sample: 4 for stereo.
    const uint32_t block = uint32_t(wav.channels) * 2;
    const uint64_t data = wav.frames * block;
    // The header's sizes have 32 bits. Longer data is given as 4294967251 bytes, which leaves room
    // for the header, so the sum in the next size field cannot wrap.
    const uint32_t data32 = data > 0xFFFFFFFFull - kHeaderBytes ? 0xFFFFFFFFu - kHeaderBytes : uint32_t(data);
    std::copy_n("RIFF", 4, h);
    // The RIFF size leaves out its own tag and size field, 8 bytes: a file without samples says
    // 36.
    Put32(h + 4, data32 + kHeaderBytes - 8);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, uint32_t(wav.channels));
    Put32(h + 24, uint32_t(wav.rate_hz));
    Put32(h + 28, uint32_t(wav.rate_hz) * block);
    Put16(h + 32, block);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, data32);
}

}  // namespace

bool WavOpen(WavFile& wav, const std::string& path) {
    wav = WavFile{};
    wav.target = std::make_unique<host::FileReplacement>();
    const host::Replacement named_output = {.keep_earlier = false, .sync = false, .stream_to_special = true};
    if (!wav.target->Open(path, named_output)) {
        wav.error = wav.target->ErrorNumber();
        wav.target.reset();
        return false;
    }
    // The stream gets its own descriptor, so the fclose in WavClose leaves the target's open for
    // Commit.
    const int fd = dup(wav.target->Fd());
    wav.file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!wav.file) {
        // Saved before close, which may change errno.
        wav.error = errno;
        if (fd >= 0) close(fd);
        wav.target.reset();
        return false;
    }
    // Zeros hold the place, so samples start at byte 44; WavClose writes the real header over them
    // once the frame count is known.
    uint8_t h[kHeaderBytes] = {};
    if (std::fwrite(h, 1, kHeaderBytes, wav.file) == kHeaderBytes) return true;
    wav.error = errno;
    return false;
}

void WavSetFormat(WavFile& wav, int rate_hz, int channels) {
    wav.rate_hz = rate_hz;
    wav.channels = channels;
}

void WavAppend(WavFile& wav, const int16_t* samples, size_t frames) {
    // Also makes a call after WavClose do nothing, as that sets file to null.
    if (!wav.file || frames == 0) return;
    const size_t count = frames * size_t(wav.channels);
    std::vector<uint8_t> bytes(count * 2);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (size_t i = 0; i < count; ++i) Put16(&bytes[i * 2], uint16_t(samples[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), wav.file) != bytes.size() && wav.error == 0) {
        wav.error = errno;
    }
    wav.frames += frames;
}

bool WavClose(WavFile& wav) {
    if (!wav.file) return false;
    uint8_t h[kHeaderBytes];
    Header(wav, h);
    // The seek flushes what is still buffered: on a full disk it fails here.
    if (wav.error == 0 &&
        (std::fseek(wav.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kHeaderBytes, wav.file) != kHeaderBytes)) {
        wav.error = errno;
    }
    // The stream is closed even after an error, but an earlier errno is kept. This has to come
    // before Commit, so that no bytes are still in the buffer when the file gets its name.
    if (std::fclose(wav.file) != 0 && wav.error == 0) wav.error = errno;
    wav.file = nullptr;
    if (wav.error == 0 && !wav.target->Commit()) wav.error = wav.target->ErrorNumber();
    wav.target.reset();  // dropped unless committed
    return wav.error == 0;
}

}  // namespace machine
