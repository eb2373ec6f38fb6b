#include "StateXmlShape.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

// The parser's own white space: space, tab, line feed, vertical tab, form feed, carriage return.
bool isSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Names are limited to the ASCII letters, digits and "_-:." that the parser takes everywhere.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool isHexDigit (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class ShapeScanner
{
public:
    ShapeScanner (const char* begin, size_t size) : p (begin), end (begin + size) { open.reserve (stateNestingLimit); }

    bool scanDocument()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (! skipMarkup())
                    return false;
                continue;
            }
            break;
        }

        if (! openTag())
            return false;

        while (! open.empty())
        {
            if (p >= end)
                return false;

            if (*p == '&')
            {
                if (! entity())
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipMarkup())
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast (9, "]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                if (! closeTag())
                    return false;
            }
            // "<?" ends up here and is refused: inside an element, the parser never gets past a
            // processing instruction that text follows.
            else if (! openTag())
            {
                return false;
            }
        }

        return true;
    }

private:
    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return static_cast<size_t> (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    void skipSpace()
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // Moves past `terminator`, searching from `offset` bytes on; false if it never comes.
    bool skipPast (size_t offset, const char* terminator)
    {
        const std::string_view rest (p + offset, static_cast<size_t> (end - p) - offset);
        const auto at = rest.find (terminator);
        if (at == std::string_view::npos)
            return false;
        p += offset + at + std::strlen (terminator);
        return true;
    }

    // A comment or a processing instruction (the XML declaration is one).
    bool skipMarkup() { return p[1] == '!' ? skipPast (4, "-->") : skipPast (2, "?>"); }

    std::string_view name()
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        return { start, static_cast<size_t> (p - start) };
    }

    bool expect (char c)
    {
        if (p >= end || *p != c)
            return false;
        ++p;
        return true;
    }

    // After "&": one of the five predefined entities, or a character reference to a code point
    // that UTF-8 can carry.
    bool entity()
    {
        ++p;
        for (const char* predefined : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (startsWith (predefined))
            {
                p += std::strlen (predefined);
                return true;
            }

        if (! expect ('#'))
            return false;

        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        uint32_t code = 0;
        int digits = 0;
        for (; p < end && (hex ? isHexDigit (*p) : (*p >= '0' && *p <= '9')); ++p)
        {
            if (++digits > (hex ? 6 : 7))
                return false;
            const auto c = *p;
            const uint32_t digit = c <= '9' ? static_cast<uint32_t> (c - '0')
                                            : static_cast<uint32_t> ((c | 0x20) - 'a' + 10);
            code = code * (hex ? 16u : 10u) + digit;
        }

        return digits > 0 && code != 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff) && expect (';');
    }

    bool quotedValue()
    {
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;

        while (p < end && *p != quote)
        {
            if (*p == '&')
            {
                if (! entity())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        return expect (quote);
    }

    // "<name", attributes, then "/>" or ">" (which opens one more level).
    bool openTag()
    {
        if (! expect ('<'))
            return false;

        const auto tag = name();
        if (tag.empty())
            return false;

        attributeNames.clear();
        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                return attributesAreDistinct();
            }
            if (p < end && *p == '>')
            {
                ++p;
                if (open.size() >= static_cast<size_t> (stateNestingLimit))
                    return false;
                open.push_back (tag);
                return attributesAreDistinct();
            }
            const auto attribute = name();
            if (attribute.empty())
                return false;
            attributeNames.push_back (attribute);
            skipSpace();
            if (! expect ('='))
                return false;
            skipSpace();
            if (! quotedValue())
                return false;
        }
    }

    // The parser keeps every copy of a repeated attribute, the tree reads the first and a saved
    // state writes the last, so a repeated name would let a save and a reload disagree.
    bool attributesAreDistinct()
    {
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    // "</name>" for the innermost open element.
    bool closeTag()
    {
        p += 2;
        if (name() != open.back())
            return false;
        skipSpace();
        if (! expect ('>'))
            return false;
        open.pop_back();
        return true;
    }

    const char* p;
    const char* end;
    std::vector<std::string_view> open;
    std::vector<std::string_view> attributeNames;
};

} // namespace

bool isPlainXmlWithinNestingLimit (const juce::String& text)
{
    ShapeScanner scanner (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return scanner.scanDocument();
}
