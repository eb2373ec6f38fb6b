// Writes the LV2 bundle's torvell.ttl from the engine's port table, so the ports a host reads are
// the ports the engine has. Arguments: output file, licence URI, minor version, micro version.
#include "Engine.h"
#include "PortTable.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

using namespace torvell;

// One row ties a port group of the engine's table to the fragment of its URI and to the label
// written in the bundle.
struct GroupName
{
    PortGroup group;
    const char* symbol;
    const char* label;
};

// Read twice: turtle() declares a group for each row, and groupSymbol() finds the row a port
// refers to, so a port found here always points at a declared group.
constexpr GroupName groupNames[] = {
    { PortGroup::booster, "booster", "Booster" },
    { PortGroup::amplifier, "amplifier", "Amplifier" },
    { PortGroup::equaliser, "equaliser", "Equaliser" },
    { PortGroup::speaker, "speaker", "Speaker" },
    { PortGroup::output, "output", "Output" },
};

std::string groupUri (const char* symbol) { return std::string ("<") + engineUri + "#" + symbol + ">"; }

// A group without a row gives nullptr, on which writePort leaves the pg:group statement out.
const char* groupSymbol (PortGroup g)
{
    for (const auto& name : groupNames)
        if (name.group == g)
            return name.symbol;
    return nullptr;
}

// Shortest text that reads back as the same float.
std::string number (float v)
{
    char text[32];
    // Nine significant digits bring any finite float back exactly, so the last round is always
    // enough. 0.25 first prints as 0.2, which reads back as another float, then as 0.25, which
    // stops the loop.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, static_cast<double> (v));
        if (std::stof (text) == v)
            break;
    }
    std::string s (text);
    // Bare digits would be an integer in Turtle, so 12 becomes 12.0. A text with a point or an
    // exponent stays as it is: 10 is already found at one digit, as 1e+01.
    if (s.find_first_of (".e") == std::string::npos)
        s += ".0";
    return s;
}

// Continues the port that writePort has opened. Each addition starts with the semicolon that ends
// the statement before it, so optional parts can be left out without a stray separator.
void writeControl (std::ostream& out, const PortDescription& d)
{
    out << " ;\n        lv2:default " << number (d.defaultValue) << " ; lv2:minimum " << number (d.minimum)
        << " ; lv2:maximum " << number (d.maximum);

    switch (d.kind)
    {
        case PortKind::toggle:
            out << " ;\n        lv2:portProperty lv2:toggled";
            break;
        case PortKind::trigger:
            // The plug-in holds it at 0; a generic window has no use for it.
            out << " ;\n        lv2:portProperty lv2:toggled , pprops:trigger , pprops:notOnGUI";
            break;
        case PortKind::choice:
            out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration ;\n        lv2:scalePoint ";
            // A choice's value is its index, so the second text gets 1.0. The texts go between
            // quotes unescaped and must hold no quote or backslash.
            for (uint32_t i = 0; i < d.choices.count; ++i)
                out << (i == 0 ? "" : " ,\n            ") << "[ rdfs:label \"" << d.choices.texts[i]
                    << "\" ; rdf:value " << number (static_cast<float> (i)) << " ]";
            break;
        case PortKind::level:
        case PortKind::audioIn:
        case PortKind::audioOut:
            break;
    }
    if (d.unit == PortUnit::decibels)
        out << " ;\n        units:unit units:db";
    if (d.port == portEnabled)
        out << " ;\n        lv2:designation lv2:enabled";
}

void writePort (std::ostream& out, const PortDescription& d)
{
    // Everything but audioOut counts as an input, so each control is written as a control input.
    const bool audio = d.kind == PortKind::audioIn || d.kind == PortKind::audioOut;
    const bool input = d.kind != PortKind::audioOut;
    out << "[\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:" << (audio ? "AudioPort" : "ControlPort")
        << " ;\n        lv2:index " << d.port << " ;\n        lv2:symbol \"" << d.symbol << "\" ;\n        lv2:name \""
        << d.name << "\"";
    if (d.connectionOptional)
        out << " ;\n        lv2:portProperty lv2:connectionOptional";
    if (audio)
    {
        // Only the two left ports are compared; any other audio port is designated right.
        const bool left = d.port == portInL || d.port == portOutL;
        out << " ;\n        lv2:designation pg:" << (left ? "left" : "right") << " ;\n        pg:group "
            << groupUri (input ? "audio_in" : "audio_out");
    }
    else
        writeControl (out, d);
    if (const char* group = groupSymbol (d.group))
        out << " ;\n        pg:group " << groupUri (group);
    out << "\n    ]";
}

// Returns the whole document as text. The three arguments are inserted verbatim: the licence
// inside angle brackets, the versions as bare numbers.
std::string turtle (const std::string& licence, const std::string& minor, const std::string& micro)
{
    std::ostringstream out;
    out << "# Generated at build time from the engine's port table; edit the table, not this file.\n"
           "@prefix doap:   <http://usefulinc.com/ns/doap#> .\n"
           "@prefix foaf:   <http://xmlns.com/foaf/0.1/> .\n"
           "@prefix lv2:    <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pg:     <http://lv2plug.in/ns/ext/port-groups#> .\n"
           "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
           "@prefix rdf:    <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
           "@prefix rdfs:   <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix units:  <http://lv2plug.in/ns/extensions/units#> .\n\n";

    out << groupUri ("audio_in") << "\n    a pg:StereoGroup , pg:InputGroup ;\n    lv2:symbol \"audio_in\" ;\n"
        << "    rdfs:label \"Audio In\" .\n\n";
    out << groupUri ("audio_out") << "\n    a pg:StereoGroup , pg:OutputGroup ;\n    lv2:symbol \"audio_out\" ;\n"
        << "    rdfs:label \"Audio Out\" ;\n    pg:source " << groupUri ("audio_in") << " .\n\n";
    for (const auto& g : groupNames)
        out << groupUri (g.symbol) << "\n    a pg:InputGroup ;\n    lv2:symbol \"" << g.symbol << "\" ;\n"
            << "    rdfs:label \"" << g.label << "\" .\n\n";

    // This subject stays open through the port list; the full stop after the loop ends it.
    out << "<" << engineUri << ">\n"
        << "    a lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
        << "    doap:name \"TORVELL\" ;\n"
        << "    doap:license <" << licence << "> ;\n"
        << "    doap:maintainer [ foaf:name \"Oskaro\" ; foaf:homepage <https://oskaro.audio> ] ;\n"
        << "    lv2:minorVersion " << minor << " ;\n"
        << "    lv2:microVersion " << micro << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    pg:mainInput " << groupUri ("audio_in") << " ;\n"
        << "    pg:mainOutput " << groupUri ("audio_out") << " ;\n"
        << "    lv2:port ";
    for (const auto& d : portTable)
    {
        // The comma depends on the port number, not on the position, so port 0 has to be the
        // table's first entry.
        out << (d.port == 0 ? "" : " , ");
        writePort (out, d);
    }
    out << " .\n";
    return out.str();
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT.ttl LICENCE-URI MINOR-VERSION MICRO-VERSION\n";
        return 2;
    }
    std::ofstream file (argv[1], std::ios::binary);
    file << turtle (argv[2], argv[3], argv[4]);
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only then, as well as a file that never opened.
    file.close();
    if (! file)
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
