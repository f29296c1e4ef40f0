#include "core/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One converter per direction and thread, opened at its first use and kept: opening one costs more than
// converting a cell's text, and text is converted at every paint.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t ToCp932Handle() {
    thread_local Converter c("CP932", "UTF-8");
    return c.Usable() ? c.handle() : nullptr;
}

iconv_t ToUtf8Handle() {
    thread_local Converter c("UTF-8", "CP932");
    return c.Usable() ? c.handle() : nullptr;
}

// ASCII is the same bytes in both encodings.
bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Converts with iconv; false on a character the target cannot hold (or invalid input when strict).
bool Convert(iconv_t cd, std::string_view in, std::string& out, bool replaceInvalid) {
    out.clear();
    if (!cd) return false;
    // A conversion cut short by an error leaves the shift state behind; start from the initial one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 8);
    char buf[4096];
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof buf;
        size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, sizeof buf - outLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (!replaceInvalid) {
                ok = false;
                break;
            }
            // Damaged input: show U+FFFD for one byte and go on.
            out.append("\xEF\xBF\xBD");
            ++inp;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return ok;
}

// Full-width A-Z (0x82 0x60..0x79) fold to a-z (0x82 0x81..0x9A).
int FoldChar(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsCp932LeadByte(c) && i + 1 < s.size()) {
        unsigned char t = static_cast<unsigned char>(s[i + 1]);
        i += 2;
        if (c == 0x82 && t >= 0x60 && t <= 0x79) t = static_cast<unsigned char>(t + 0x21);
        return 0x10000 + (c << 8) + t;
    }
    ++i;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    return c;
}

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    if (!Convert(ToCp932Handle(), utf8, out, false)) return std::nullopt;
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    Convert(ToUtf8Handle(), cp932, out, true);
    return out;
}

std::optional<std::string> AsStoredInCp932(std::string_view utf8) {
    const std::optional<std::string> stored = Utf8ToCp932(utf8);
    if (!stored) return std::nullopt;
    return Cp932ToUtf8(*stored);
}

int CompareTextCI(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        int ca = FoldChar(a, i);
        int cb = FoldChar(b, j);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsCp932LeadByte(c)) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
    }
    return out;
}
