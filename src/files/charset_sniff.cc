// How an input is to be read under /UTF8: its byte-order mark, else the
// charset a meta tag near its start names, else UTF-8.
#include <cstring>
#include <string>
#include <string_view>

#include "files/files.h"
#include "platform/platform.h"

namespace {

// Only the start of the input is searched for a meta tag.
constexpr size_t kMetaWindow = 1024;

// Longer charset names are not charset names.
constexpr size_t kLongestCharsetName = 40;

// A byte-order mark and what it makes of the input.
struct ByteOrderMark {
  std::string_view Bytes;
  InputCharset Charset;
};

constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", InputCharset::Utf8},
    {"\xFF\xFE", InputCharset::Utf16Le},
    {"\xFE\xFF", InputCharset::Utf16Be},
};

// Names (upper case) read by the program itself rather than by the system:
// the labels browsers read as windows-1252, and UTF-8.
struct CharsetAlias {
  const char* Name;
  InputCharset Charset;
};

constexpr CharsetAlias kCharsetAliases[] = {
    {"ANSI_X3.4-1968", InputCharset::Windows1252},
    {"ASCII", InputCharset::Windows1252},
    {"CP1252", InputCharset::Windows1252},
    {"CP819", InputCharset::Windows1252},
    {"CSISOLATIN1", InputCharset::Windows1252},
    {"IBM819", InputCharset::Windows1252},
    {"ISO-8859-1", InputCharset::Windows1252},
    {"ISO-IR-100", InputCharset::Windows1252},
    {"ISO8859-1", InputCharset::Windows1252},
    {"ISO88591", InputCharset::Windows1252},
    {"ISO_8859-1", InputCharset::Windows1252},
    {"ISO_8859-1:1987", InputCharset::Windows1252},
    {"L1", InputCharset::Windows1252},
    {"LATIN-1", InputCharset::Windows1252},
    {"LATIN1", InputCharset::Windows1252},
    {"US-ASCII", InputCharset::Windows1252},
    {"WINDOWS-1252", InputCharset::Windows1252},
    {"X-CP1252", InputCharset::Windows1252},
    {"UNICODE-1-1-UTF-8", InputCharset::Utf8},
    {"UTF-8", InputCharset::Utf8},
    {"UTF8", InputCharset::Utf8},
};

// Markup that a charset found by reading ASCII markup must read as ASCII;
// one that does not (UTF-16, UTF-32, EBCDIC...) cannot be the input's.
constexpr std::string_view kAsciiProbe =
    "<meta charset=\"x\" content='y'>&#;!-/\t\r\n 0189 ABCZ abcz";

bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text starts at s[at] ignoring ASCII case (text in lower case).
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view text) {
  if (s.size() - at < text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(s[at + i]) != text[i]) return false;
  }
  return true;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The charset named in a Content-Type value ("text/html; charset=X"),
// quoted or not; "" when it names none.
std::string_view CharsetOfContentType(std::string_view content) {
  for (size_t at = 0; at < content.size(); ++at) {
    if (!StartsWithNoCase(content, at, "charset")) continue;
    size_t i = at + 7;
    while (i < content.size() && IsAsciiBlank(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') continue;
    ++i;
    while (i < content.size() && IsAsciiBlank(content[i])) ++i;
    if (i >= content.size()) return {};
    const char quote = content[i];
    if (quote == '"' || quote == '\'') {
      const size_t end = content.find(quote, i + 1);
      if (end == std::string_view::npos) return {};
      return content.substr(i + 1, end - i - 1);
    }
    size_t end = i;
    while (end < content.size() && !IsAsciiBlank(content[end]) &&
           content[end] != ';') {
      ++end;
    }
    return content.substr(i, end - i);
  }
  return {};
}

// The attributes of one meta tag that matter here.
struct MetaAttributes {
  std::string_view Charset;    // the charset attribute's value
  std::string_view HttpEquiv;  // the http-equiv attribute's value
  std::string_view Content;    // the content attribute's value
  bool SeenCharset = false, SeenHttpEquiv = false, SeenContent = false;
};

// Reads the attributes of a tag from s[*at] (just after its name) up to and
// including its ">", leaving *at behind it.  Returns false when the tag does
// not end within s.
bool ReadTagAttributes(std::string_view s, size_t* at, MetaAttributes* meta) {
  size_t i = *at;
  for (;;) {
    while (i < s.size() && (IsAsciiBlank(s[i]) || s[i] == '/')) ++i;
    if (i >= s.size()) return false;
    if (s[i] == '>') break;
    const size_t nameStart = i;
    while (i < s.size() && !IsAsciiBlank(s[i]) && s[i] != '=' &&
           s[i] != '>' && s[i] != '/') {
      ++i;
    }
    const std::string name = LowerCase(s.substr(nameStart, i - nameStart));
    while (i < s.size() && IsAsciiBlank(s[i])) ++i;
    std::string_view value;
    if (i < s.size() && s[i] == '=') {
      ++i;
      while (i < s.size() && IsAsciiBlank(s[i])) ++i;
      if (i >= s.size()) return false;
      if (s[i] == '"' || s[i] == '\'') {
        const size_t end = s.find(s[i], i + 1);
        if (end == std::string_view::npos) return false;
        value = s.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        const size_t valueStart = i;
        while (i < s.size() && !IsAsciiBlank(s[i]) && s[i] != '>') ++i;
        value = s.substr(valueStart, i - valueStart);
      }
    }
    // The first of several attributes of one name counts.
    if (name == "charset" && !meta->SeenCharset) {
      meta->Charset = value;
      meta->SeenCharset = true;
    } else if (name == "http-equiv" && !meta->SeenHttpEquiv) {
      meta->HttpEquiv = value;
      meta->SeenHttpEquiv = true;
    } else if (name == "content" && !meta->SeenContent) {
      meta->Content = value;
      meta->SeenContent = true;
    }
  }
  *at = i + 1;
  return true;
}

// True when name holds only the characters of charset names.
bool IsPlainCharsetName(const std::string& name) {
  if (name.empty() || name.size() > kLongestCharsetName) return false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                       c == '.' || c == ':' || c == '+';
    if (!plain) return false;
  }
  return true;
}

// True when converter reads the probe markup as the same ASCII text.
bool ReadsAsciiAsAscii(CharsetConverter* converter) {
  std::string converted;
  size_t used = 0;
  const int status = ConvertCharset(converter, kAsciiProbe.data(),
                                    kAsciiProbe.size(), &used, &converted);
  return status == 0 && converted == kAsciiProbe;
}

// The letters and digits of a charset name, in capitals.  The converter
// library passes over the punctuation of a name ("UTF-+8" is UTF-8 to it),
// so names are compared in this form.
std::string CharsetKey(const std::string& name) {
  std::string key;
  for (char c : name) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) {
      key += upper;
    }
  }
  return key;
}

// True for the names of UTF-7 (UTF-7, UTF7, UNICODE-1-1-UTF-7,
// CSUNICODE11UTF7, UTF-7-IMAP...), given as CharsetKey.  UTF-7 hides markup
// in base64 runs, which is why browsers never read a page as UTF-7, and its
// converter keeps a run of any length pending, so the text would depend on
// where blocks are cut.
bool NamesUtf7(const std::string& key) {
  return key.find("UTF7") != std::string::npos;
}

// Sets *decoder up for the named charset.  Returns false when the name is
// not to be used.
bool UseCharsetNamed(const std::string& name, InputDecoder* decoder) {
  if (!IsPlainCharsetName(name)) return false;
  const std::string key = CharsetKey(name);
  if (NamesUtf7(key)) return false;
  for (const CharsetAlias& alias : kCharsetAliases) {
    if (key == CharsetKey(std::string(alias.Name))) {
      decoder->Charset = alias.Charset;
      return true;
    }
  }
  // The probe leaves the converter's state behind; the input gets a fresh one.
  CharsetConverter* probe = OpenCharsetConverter(name);
  if (probe == nullptr) return false;
  const bool ascii = ReadsAsciiAsAscii(probe);
  CloseCharsetConverter(probe);
  if (!ascii) return false;
  decoder->Converter = OpenCharsetConverter(name);
  if (decoder->Converter == nullptr) return false;
  decoder->Charset = InputCharset::System;
  return true;
}

}  // namespace

bool NextMetaCharset(const char* bytes, size_t count, size_t* from,
                     std::string* name) {
  const std::string_view s(bytes, count < kMetaWindow ? count : kMetaWindow);
  size_t at = *from;
  while (at < s.size()) {
    const void* found = std::memchr(s.data() + at, '<', s.size() - at);
    if (found == nullptr) break;
    at = static_cast<size_t>(static_cast<const char*>(found) - s.data());
    if (s.compare(at, 4, "<!--") == 0) {
      const size_t end = s.find("-->", at + 4);
      if (end == std::string_view::npos) break;
      at = end + 3;
      continue;
    }
    if (!StartsWithNoCase(s, at, "<meta") || at + 5 >= s.size() ||
        !(IsAsciiBlank(s[at + 5]) || s[at + 5] == '/')) {
      ++at;
      continue;
    }
    at += 5;
    MetaAttributes meta;
    if (!ReadTagAttributes(s, &at, &meta)) break;
    std::string_view charset;
    if (meta.SeenCharset) {
      charset = meta.Charset;
    } else if (LowerCase(TrimBlanks(meta.HttpEquiv)) == "content-type") {
      charset = CharsetOfContentType(meta.Content);
    }
    charset = TrimBlanks(charset);
    if (!charset.empty()) {
      *from = at;
      name->assign(charset);
      return true;
    }
  }
  *from = s.size();
  return false;
}

void StartInputDecoder(const char* firstBlock, size_t count,
                       InputDecoder* decoder) {
  const std::string_view start(firstBlock, count);
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (start.substr(0, mark.Bytes.size()) == mark.Bytes) {
      decoder->Charset = mark.Charset;
      decoder->MarkLeft = mark.Bytes.size();
      return;
    }
  }
  size_t from = 0;
  std::string name;
  while (NextMetaCharset(firstBlock, count, &from, &name)) {
    if (UseCharsetNamed(name, decoder)) return;
  }
  decoder->Charset = InputCharset::Utf8;
}
