// The XML form of snapshot records; no engine objects here, so the fuzz target can take this file alone.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "field/snapshot.h"

namespace ps {

// Copies the text between the matches in one pass, so "RedBlock(Clone)(Clone)" gives "RedBlock".
// The joined result is not searched again: "(Cl(Clone)one)" comes out as "(Clone)".
std::string StripClone(std::string_view name) {
    static constexpr std::string_view kClone = "(Clone)";
    std::string out;
    out.reserve(name.size());
    while (!name.empty()) {
        std::size_t at = name.find(kClone);
        // With no match left, `at` is npos and substr takes the whole rest, which is why the
        // append comes before the break.
        out.append(name.substr(0, at));
        if (at == std::string_view::npos) break;
        name.remove_prefix(at + kClone.size());
    }
    return out;
}

std::string SnapshotProblem::Text() const {
    std::string text = file;
    // A problem of the whole file has an empty entry, and the text is then "file: message" without
    // a blank middle part.
    if (!entry.empty()) text += ": " + entry;
    return text + ": " + message;
}

// --- floats

std::string FormatFloat(float value) {
    // The special values are handled before to_chars, which would spell them "nan" and "inf", not
    // the XML Schema way.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // The shortest text of a 32-bit float is far below 32 characters, so `ec` needs no check.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

namespace {

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a view into the caller's text, valid only as long as that text is.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// (+|-)? (digits (. digits?)? | . digits) ((e|E) (+|-)? digits)?
bool IsDecimalForm(std::string_view s) {
    // `digits` counts both sides of the point, so "5." and ".5" pass while "." fails. An exponent
    // needs digits of its own: "1e" fails, "1e-3" passes.
    std::size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(s[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view s = Trim(text);
    if (s == "INF" || s == "+INF") return HUGE_VALF;
    if (s == "-INF") return -HUGE_VALF;
    if (s == "NaN") return std::nanf("");
    // Checking the form first keeps out spellings from_chars would take by itself, such as "inf"
    // or "nan" in lower case. It also guarantees that `s` is not empty for the front() below.
    if (!IsDecimalForm(s)) return std::nullopt;
    // from_chars accepts a leading '-' but not a '+', which the XML form allows.
    if (s.front() == '+') s.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // A value outside the float range, such as "1e39", sets `ec` and is refused, not turned into
    // infinity.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// --- reading

std::string ShownText(std::string_view s) {
    static constexpr std::size_t kShown = 40;
    std::string out;
    // The casts matter where char is signed: a byte past ASCII would be negative there. Since each
    // such byte becomes '?', cutting at 40 bytes cannot leave half a UTF-8 sequence in the log.
    for (char c : s.substr(0, kShown))
        out += (unsigned char)c < 0x20 || (unsigned char)c >= 0x7f ? '?' : c;
    if (s.size() > kShown) out += "... (" + std::to_string(s.size()) + " bytes)";
    return out;
}

// Compares the squared length, which saves a root; near one, a tolerance of 1e-5 on the square is
// about 5e-6 on the length. A NaN component makes the comparison false.
bool IsUnitRotation(const eng::Quat& q) {
    double n = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    return std::abs(n - 1) <= kUnitRotationTolerance;
}

// The wider test that decides whether a file's rotation is accepted. A length of 1.0004 has the
// square 1.0008 and passes; 1.001 has 1.002001 and fails.
bool IsNearUnitRotation(const eng::Quat& q) {
    double n = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    return std::abs(n - 1) <= kNearUnitRotationTolerance;
}

eng::Quat NormalisedRotation(const eng::Quat& q) {
    // A rotation already within the tight tolerance keeps its exact bits, so saving and loading it
    // again does not make it drift.
    if (IsUnitRotation(q)) return q;
    double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    // A zero (or vanishing) rotation has no direction to keep.
    if (!(n > 1e-6)) return eng::Quat::identity();
    return {float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)};
}

namespace {

// Limits how many problems are stored for one file, so that a badly broken file does not flood the
// log.
constexpr std::size_t kMaxProblems = 20;

// A reason the text cannot be an object name or tag, or null.
const char* BadName(std::string_view s) {
    // Walks the text one UTF-8 sequence at a time. Empty text has nothing to object to and gives
    // null.
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = (unsigned char)s[i];
        if (c < 0x20 || c == 0x7f) return "contains a control character";
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many continuation bytes follow. A stray continuation
        // byte, or a lead byte of 0xf8 and above, gives -1.
        int extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        // The last continuation byte sits at i + extra, so it must lie inside the text before the
        // loop below reads it.
        if (extra < 0 || i + std::size_t(extra) >= s.size()) return "is not valid UTF-8";
        // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for 1, 2 or 3 extra bytes.
        // For the bytes c3 a9, code starts as 3 and becomes (3 << 6) | 0x29 = 0xe9.
        unsigned code = c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cc = (unsigned char)s[i + std::size_t(k)];
            if ((cc & 0xc0) != 0x80) return "is not valid UTF-8";
            code = (code << 6) | (cc & 0x3f);
        }
        // The smallest code that needs each length. A lower one is an overlong form: c0 80 decodes
        // to 0, below 0x80, and is refused, as are surrogates and codes past 0x10ffff.
        static constexpr unsigned kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return "is not valid UTF-8";
        i += std::size_t(extra) + 1;
    }
    return nullptr;
}

// Where a problem lies, spelt out only when there is one: a wave's reading makes thousands of places and
// rarely needs any.
struct Where {
    // Views and pointers only, so copies are cheap; the names they point to must outlive the
    // Where.
    std::string_view entry;  // "BuildingInfo", or "CubeInfo" with its number
    int number = 0;          // 0: none
    const char* name = nullptr;
    const char* part = nullptr;

    // Fills `name` first and `part` on the next call, so a place goes two levels deep: CubeInfo 3,
    // then "position", then "x" gives "CubeInfo 3/position/x". A further call would overwrite
    // `part`.
    Where Child(const char* child) const {
        Where w = *this;
        (name == nullptr ? w.name : w.part) = child;
        return w;
    }
    std::string Text() const {
        std::string text(entry);
        if (number > 0) text += " " + std::to_string(number);
        if (name != nullptr) text += std::string("/") + name;
        if (part != nullptr) text += std::string("/") + part;
        return text;
    }
};

// Checks one document and fills a SnapshotReadResult. Document handles the whole file and passes
// each CubeInfo to Entry, which reads its parts through Name and Floats. Problems are collected,
// not thrown, so reading goes on past a bad entry; Finish is called once at the end.
class Reader {
  public:
    Reader(std::string_view file, SnapshotReadResult& out) : file_(file), out_(out) {}

    // Counts every problem but stores the first kMaxProblems, so Finish can tell how many were
    // left out.
    void Problem(std::string entry, std::string message) {
        ++problemCount_;
        if (out_.problems.size() < kMaxProblems)
            out_.problems.push_back({std::string(file_), std::move(entry), std::move(message)});
    }
    // With 25 problems, the list holds the first 20 and one closing line, "5 more problems".
    void Finish() {
        if (problemCount_ > kMaxProblems)
            out_.problems.push_back(
                {std::string(file_), "", std::to_string(problemCount_ - kMaxProblems) + " more problems"});
    }

    // The one child element named `name`; a problem when there is none or more than one.
    pugi::xml_node Single(pugi::xml_node parent, const char* name, const Where& at) {
        // On a duplicate it returns an empty node, the same as for a missing element, so a caller
        // tests just the node and the problem is already noted.
        pugi::xml_node found;
        for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name)) {
            if (found) {
                Problem(at.Text(), std::string("more than one <") + name + ">");
                return {};
            }
            found = child;
        }
        if (!found) Problem(at.Text(), std::string("missing <") + name + ">");
        return found;
    }

    // The children of an entry, found in one pass over them rather than one per name: `found[i]` is the
    // element named `names[i]` and `seen[i]` how many there are.
    template <std::size_t N>
    static void Children(pugi::xml_node parent, const char* const (&names)[N], pugi::xml_node (&found)[N],
                         int (&seen)[N]) {
        // Adds to `seen`, so the caller passes it zeroed. For a repeated name `found` keeps the
        // last element, and Only then refuses it by its count. Elements with other names are
        // passed over.
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const char* name = child.name();
            for (std::size_t i = 0; i < N; ++i)
                if (name[0] == names[i][0] && std::strcmp(name, names[i]) == 0) {
                    found[i] = child;
                    ++seen[i];
                    break;
                }
        }
    }
    // One of those children, with the problems Single gives.
    pugi::xml_node Only(pugi::xml_node found, int seen, const char* name, const Where& at) {
        // `found` is still an empty node when `seen` is 0, so returning it below tells the caller
        // to stop.
        if (seen > 1) {
            Problem(at.Text(), std::string("more than one <") + name + ">");
            return {};
        }
        if (seen == 0) Problem(at.Text(), std::string("missing <") + name + ">");
        return found;
    }

    // The element's text with its character and entity references replaced (the document is parsed
    // without pugixml's own replacement, which cuts the text short at a reference to U+0000); a problem
    // named at `where` and nullopt for a reference that no XML text may hold.
    std::optional<std::string> TextOf(pugi::xml_node node, const Where& at) {
        std::string text;
        // Most values take this short way; the loop below is for text with references or split by
        // CDATA sections.
        if (std::optional<std::string_view> plain = PlainText(node)) return std::string(*plain);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // CDATA is added as it stands, because '&' starts no reference there. Elements nested
            // in the value add nothing to the text.
            if (child.type() == pugi::node_cdata) text += child.value();
            if (child.type() != pugi::node_pcdata) continue;
            if (const char* bad = Unescape(child.value(), text)) {
                Problem(at.Text(), bad);
                return std::nullopt;
            }
        }
        return text;
    }

    // The text of an element that is one run of character data with no reference in it, as it stands in
    // the document (nearly every value of a saved wave); nullopt for any other, which TextOf puts together.
    static std::optional<std::string_view> PlainText(pugi::xml_node node) {
        // The view points into the parsed document and must not outlive it. An element without
        // content gives an empty view, not nullopt, since nullopt sends the caller to the slow
        // path.
        pugi::xml_node only = node.first_child();
        if (!only) return std::string_view();
        if (only.next_sibling() || only.type() != pugi::node_pcdata) return std::nullopt;
        std::string_view text = only.value();
        if (text.find('&') != std::string_view::npos) return std::nullopt;
        return text;
    }

    // Appends `raw` to `out` with references replaced and returns a reason on failure, when `out`
    // may already hold part of the text. For "a &amp; b" it appends "a ", reads "amp" up to the
    // ';', adds '&' and then takes " b".
    static const char* Unescape(std::string_view raw, std::string& out) {
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        while (!raw.empty()) {
            std::size_t amp = raw.find('&');
            out.append(raw.substr(0, amp));
            if (amp == std::string_view::npos) break;
            raw.remove_prefix(amp + 1);
            std::size_t semi = raw.find(';');
            // The bound stops a lone '&' from pairing with a ';' far along the text. The longest
            // code in plain form, "#x10FFFF", takes 8 characters.
            if (semi == std::string_view::npos || semi > 12) return "a '&' that starts no reference";
            std::string_view ref = raw.substr(0, semi);
            raw.remove_prefix(semi + 1);
            if (!ref.starts_with('#')) {
                auto it = std::find_if(std::begin(kNamed), std::end(kNamed),
                                       [&](const auto& n) { return n.first == ref; });
                if (it == std::end(kNamed)) return "an unknown entity reference";
                out += it->second;
                continue;
            }
            ref.remove_prefix(1);
            int base = 10;
            // Only a lower-case 'x' marks hexadecimal, as in XML. It is removed because from_chars
            // takes no base prefix.
            if (!ref.empty() && ref.front() == 'x') base = 16, ref.remove_prefix(1);
            unsigned long code = 0;
            auto [end, ec] = std::from_chars(ref.data(), ref.data() + ref.size(), code, base);
            // from_chars stops at the first character that is no digit, so the end must be
            // compared too: "#12a" would otherwise read as 12.
            if (ref.empty() || ec != std::errc() || end != ref.data() + ref.size())
                return "a malformed character reference";
            if (code == 0) return "a character reference to U+0000, which XML text cannot hold";
            // Control characters such as "&#1;" pass this range check; BadName refuses them in
            // names and ParseFloat in numbers.
            if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return "a character reference outside Unicode";
            AppendUtf8(unsigned(code), out);
        }
        return nullptr;
    }

    // Expects a code that Unescape has already checked for range and surrogates. U+20AC takes the
    // three-byte branch and gives e2 82 ac.
    static void AppendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xc0 | (code >> 6));
            out += char(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += char(0xe0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        } else {
            out += char(0xf0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3f));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        }
    }

    // Returns false with a problem noted when the text cannot be used; `out` may have been
    // overwritten by then, so the caller has to drop the entry. An element that is present but
    // empty is accepted.
    bool Name(pugi::xml_node found, int seen, const char* name, const Where& entry, std::string& out) {
        pugi::xml_node node = Only(found, seen, name, entry);
        if (!node) return false;
        const Where at = entry.Child(name);
        std::optional<std::string> text = TextOf(node, at);
        if (!text) return false;
        out = std::move(*text);
        // The limit applies after references are replaced, so "&amp;" counts as one byte.
        if (out.size() > kMaxSnapshotName) {
            Problem(at.Text(),
                    "'" + ShownText(out) + "' is longer than " + std::to_string(kMaxSnapshotName) + " bytes");
            return false;
        }
        if (const char* bad = BadName(out)) {
            Problem(at.Text(), std::string("'") + ShownText(out) + "' " + bad);
            return false;
        }
        return true;
    }

    template <std::size_t N>
    bool Floats(pugi::xml_node found, int seen, const char* name, const Where& entry, float* out,
                const char* const (&components)[N], float limit) {
        // Reads N named components into `out`. A component that fails leaves its slot untouched,
        // and the loop goes on so that the others are still checked and reported.
        pugi::xml_node node = Only(found, seen, name, entry);
        if (!node) return false;
        bool ok = true;
        const Where field = entry.Child(name);
        pugi::xml_node values[N];
        int counts[N]{};
        Children(node, components, values, counts);
        for (std::size_t i = 0; i < N; ++i) {
            const char* part = components[i];
            pugi::xml_node value = Only(values[i], counts[i], part, field);
            if (!value) {
                ok = false;
                continue;
            }
            const Where at = field.Child(part);
            // `joined` owns text that TextOf had to put together, while `plain` points into the
            // document. Both are declared outside the condition because `text` refers to one of
            // them until the end of the pass.
            std::optional<std::string> joined;
            std::optional<std::string_view> plain = PlainText(value);
            if (!plain && !(joined = TextOf(value, at))) {
                ok = false;
                continue;
            }
            const std::string_view text = plain ? *plain : std::string_view(*joined);
            std::optional<float> f = ParseFloat(text);
            if (!f) {
                Problem(at.Text(), "not a float: '" + ShownText(text) + "'");
                ok = false;
            } else if (!std::isfinite(*f)) {
                // INF and NaN are valid float text, so ParseFloat accepts them and they are
                // refused here. This has to come before the limit test, which a NaN would slip
                // through because it compares false.
                Problem(at.Text(), "not a finite number: '" + ShownText(Trim(text)) + "'");
                ok = false;
            } else if (std::abs(*f) > limit) {
                // The limit itself is allowed: with a limit of 100, 100 passes and 150 gives "150
                // is outside -100 to 100".
                Problem(at.Text(),
                        FormatFloat(*f) + " is outside -" + FormatFloat(limit) + " to " + FormatFloat(limit));
                ok = false;
            } else {
                out[i] = *f;
            }
        }
        return ok;
    }

    void Entry(pugi::xml_node node, int number) {
        static constexpr const char* kParts[] = {"prefabName", "position", "rotation", "tag"};
        static constexpr const char* kPosition[] = {"x", "y", "z"};
        static constexpr const char* kRotation[] = {"x", "y", "z", "w"};
        const Where entry{"CubeInfo", number};
        // These arrays share the index order of kParts: 0 is the name, 1 the position, 2 the
        // rotation, 3 the tag.
        pugi::xml_node parts[4];
        int seen[4]{};
        Children(node, kParts, parts, seen);
        CubeInfo cube;
        float p[3]{}, q[4]{};
        bool ok = Name(parts[0], seen[0], kParts[0], entry, cube.prefabName);
        // The call stands left of `&& ok` so that it runs even after an earlier failure; the other
        // way round, an entry with a bad name would hide its bad position.
        ok = Floats(parts[1], seen[1], kParts[1], entry, p, kPosition, kMaxSnapshotCoordinate) && ok;
        // An infinite limit leaves just the finite check for single components; the length test
        // below judges the rotation as a whole.
        ok = Floats(parts[2], seen[2], kParts[2], entry, q, kRotation, HUGE_VALF) && ok;
        ok = Name(parts[3], seen[3], kParts[3], entry, cube.tag) && ok;
        if (!ok) return;
        cube.position = {p[0], p[1], p[2]};
        // A rotation of another length would scale the object and its children. Rounding is put right;
        // a length far from one is no rotation anyone saved, so guessing one would hide a broken file.
        const eng::Quat rotation{q[0], q[1], q[2], q[3]};
        // Reached only with four finite components. (0, 0, 0, 2) has the squared length 4 and is
        // reported as "has length 2".
        if (!IsNearUnitRotation(rotation)) {
            const double n = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] +
                                       double(q[3]) * q[3]);
            Problem(entry.Child("rotation").Text(), n == 0
                                                        ? std::string("is zero, not a rotation")
                                                        : "has length " + FormatFloat(float(n)) +
                                                              ", not a rotation (a quaternion of length 1)");
            return;
        }
        cube.rotation = NormalisedRotation(rotation);
        out_.info.cubeList.push_back(std::move(cube));
    }

    // Works from the outside in: size, XML syntax, root element, list, entry count, then the
    // entries. A failure in one of the outer steps ends the reading, since the later ones would
    // have nothing sound to look at.
    void Document(std::string_view bytes) {
        // Checked before parsing, so an oversized file costs no parse and no document memory.
        if (bytes.size() > kMaxSnapshotBytes) {
            Problem("", "is " + std::to_string(bytes.size()) + " bytes long, more than the " +
                            std::to_string(kMaxSnapshotBytes) + " a snapshot file may have");
            return;
        }
        pugi::xml_document doc;
        // parse_ws_pcdata_single keeps a value made of spaces alone, which the default flags would
        // drop. Clearing parse_escapes leaves references in the text for Unescape.
        pugi::xml_parse_result parsed = doc.load_buffer(
            bytes.data(), bytes.size(),
            (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_escapes, pugi::encoding_auto);
        if (!parsed) {
            std::size_t offset =
                std::min(std::size_t(std::max<std::ptrdiff_t>(parsed.offset, 0)), bytes.size());
            auto line = 1 + std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(offset), '\n');
            Problem("line " + std::to_string(line),
                    std::string("not well-formed XML: ") + parsed.description());
            return;
        }
        // pugixml accepts several top-level elements although XML allows one, so they are counted
        // here; the first is kept as the root.
        int roots = 0;
        pugi::xml_node root;
        for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element && roots++ == 0) root = child;
        if (roots > 1) {
            Problem("", "not well-formed XML: more than one root element");
            return;
        }
        if (std::string_view(root.name()) != "BuildingInfo") {
            Problem("", "the root element is <" + ShownText(root.name()) + ">, expected <BuildingInfo>");
            return;
        }
        pugi::xml_node list = Single(root, "cubeList", Where{"BuildingInfo"});
        if (!list) return;
        // Counted before reading, so a list that is too long is refused without building a record,
        // and the vector can reserve its space at once.
        std::size_t entries = 0;
        for (pugi::xml_node cube = list.child("CubeInfo"); cube; cube = cube.next_sibling("CubeInfo"))
            ++entries;
        if (entries > kMaxSnapshotEntries) {
            Problem("BuildingInfo/cubeList", std::to_string(entries) + " entries, more than the " +
                                                 std::to_string(kMaxSnapshotEntries) + " a wave may have");
            return;
        }
        out_.info.cubeList.reserve(entries);
        // Entries are numbered from 1, because Where takes 0 to mean no number.
        int number = 0;
        for (pugi::xml_node cube = list.child("CubeInfo"); cube; cube = cube.next_sibling("CubeInfo"))
            Entry(cube, ++number);
    }

  private:
    // The file name and the result are borrowed from the caller and must outlive the reader.
    std::string_view file_;
    SnapshotReadResult& out_;
    std::size_t problemCount_ = 0;
};

}  // namespace

SnapshotReadResult ReadSnapshotXml(std::string_view bytes, std::string_view file) {
    SnapshotReadResult result;
    Reader reader(file, result);
    reader.Document(bytes);
    reader.Finish();
    // One problem empties the whole list, including entries that were read correctly, so a caller
    // never gets part of a wave.
    if (!result.ok()) result.info.cubeList.clear();
    return result;
}

// --- writing

namespace {
// `components` holds one letter per child element and `values` needs at least as many floats:
// "xyzw" reads four.
void AddFloats(pugi::xml_node parent, const char* name, const float* values, const char* components) {
    pugi::xml_node node = parent.append_child(name);
    for (int i = 0; components[i] != '\0'; ++i) {
        // append_child wants a C string, so each letter gets its own terminator.
        const char part[2] = {components[i], '\0'};
        node.append_child(part).text().set(FormatFloat(values[i]).c_str());
    }
}
}  // namespace

std::string WriteSnapshotXml(const BuildingInfo& info) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node list = doc.append_child("BuildingInfo").append_child("cubeList");
    for (const CubeInfo& cube : info.cubeList) {
        pugi::xml_node node = list.append_child("CubeInfo");
        // The names are set raw; pugixml escapes characters such as '&' and '<' on saving, and
        // Unescape turns them back on reading.
        node.append_child("prefabName").text().set(cube.prefabName.c_str());
        const float p[3] = {cube.position.x, cube.position.y, cube.position.z};
        const float q[4] = {cube.rotation.x, cube.rotation.y, cube.rotation.z, cube.rotation.w};
        AddFloats(node, "position", p, "xyz");
        AddFloats(node, "rotation", q, "xyzw");
        node.append_child("tag").text().set(cube.tag.c_str());
    }
    std::ostringstream out;
    // Saved as UTF-8 to match the declaration above. The reader passes over the two-space
    // indentation, as it looks only at elements at those levels.
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace ps
