/*
 * Checks the compiled-in port table row by row against what outside readers report: a hosted VST3
 * instance, lv2info and sordi. The VST3 test walks the parameters in host order and turns
 * normalised values back into plain ones before comparing. The LV2 tests share a fixture that,
 * before each test, runs lv2info on the built bundle and parses its text into ports keyed by
 * index, which the tests then look up by the table's port number. Units take a separate path,
 * joined from sordi's triples by blank node and then by symbol.
 */
#include "Engine.h"
#include "HostedPlugin.h"
#include "PortTable.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

// The engine's port table, the parameters a VST3 host finds in the built bundle, and the ports an
// LV2 host reads from the built torvell.lv2 must describe the same controls. Each copy is read the
// way its hosts read it, so a change to any one of them, or to how one is made from the table,
// shows here.
namespace conformance
{
namespace
{

using torvell::PortKind;
using torvell::portTable;

constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";
constexpr const char* portProps = "http://lv2plug.in/ns/ext/port-props#";

// The numeric id the framework's VST3 client gives a parameter with this string id.
juce::String vst3IdOf (const char* id)
{
    // The hash is signed, so it is made unsigned before the top bit is cleared; a hash of -1
    // becomes 2147483647, never a negative number. The result is compared as decimal text.
    return juce::String (static_cast<juce::uint32> (juce::String (id).hashCode()) & 0x7fffffffu);
}

TEST (ParameterAgreement, TheVst3ParametersAreTheTablesInHostOrder)
{
    HostedPlugin plugin (48000.0, 512);
    const auto& parameters = plugin.plugin().getParameters();
    // The framework's VST3 client adds its own bypass after the plug-in's parameters.
    ASSERT_EQ (static_cast<size_t> (parameters.size()), torvell::parameterCount + 1);

    // The position i is the host's order; parameterPorts turns it into the row of the table, so a
    // reordering on either side fails here.
    for (size_t i = 0; i < torvell::parameterCount; ++i)
    {
        const auto& d = portTable[torvell::parameterPorts[i]];
        SCOPED_TRACE (d.symbol);
        auto& p = *parameters[static_cast<int> (i)];
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&p);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), vst3IdOf (d.symbol));
        EXPECT_EQ (p.getName (100), d.name);
        EXPECT_EQ (p.getLabel(), torvell::unitLabel (d.unit));

        // VST3 carries a step count for discrete parameters only; a level shows its grid in its text.
        if (d.kind != PortKind::level)
        {
            // The division counts intervals and the added one makes it points: a range of 0 to 2
            // in steps of 1 has 3. Rounding absorbs the float error of steps such as 0.1, which
            // truncation could turn into one point too few.
            EXPECT_EQ (p.getNumSteps(), static_cast<int> (std::lround ((d.maximum - d.minimum) / d.step)) + 1);
        }
        // The host sees the default normalised to 0..1, so it is mapped back linearly: 0.5 on a
        // range of -20 to 20 gives 0.
        const float plainDefault = d.minimum + (d.maximum - d.minimum) * p.getDefaultValue();
        EXPECT_NEAR (plainDefault, d.defaultValue, 1.0e-6f);

        // Choices lie evenly over 0..1, so three of them are asked for at 0, 0.5 and 1. Rows
        // without choices skip the loop; a list needs at least two entries for the divisor to be
        // above zero.
        for (uint32_t k = 0; k < d.choices.count; ++k)
        {
            EXPECT_EQ (p.getText (static_cast<float> (k) / static_cast<float> (d.choices.count - 1), 100),
                       d.choices.texts[k]);
        }
        if (d.kind == PortKind::level)
        {
            EXPECT_NEAR (p.getText (0.0f, 100).getFloatValue(), d.minimum, 1.0e-6f);
            EXPECT_NEAR (p.getText (1.0f, 100).getFloatValue(), d.maximum, 1.0e-6f);
            // The size of one grid step in normalised terms. With -20 to 20 in steps of 0.5 it is
            // 0.0125, so 0.4 of a step lies 0.2 above the minimum and must read -20, while 0.6
            // lies 0.3 above and must read -19.5.
            const float oneStep = d.step / (d.maximum - d.minimum);
            EXPECT_NEAR (p.getText (0.4f * oneStep, 100).getFloatValue(), d.minimum, 1.0e-6f);
            EXPECT_NEAR (p.getText (0.6f * oneStep, 100).getFloatValue(), d.minimum + d.step, 1.0e-6f);
        }
    }
}

// One port as lv2info prints it.
struct Lv2Port
{
    std::map<std::string, std::string> fields; // "Symbol", "Minimum", ...
    std::set<std::string> uris;                // its types, properties, group and designation
    std::map<float, std::string> scalePoints;
};

std::map<int, Lv2Port> parseLv2Info (const juce::String& text)
{
    std::map<int, Lv2Port> ports;
    Lv2Port* port = nullptr;
    bool inScalePoints = false;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trim();
        // Tests the untrimmed line, since the single leading tab is part of what marks a port's
        // heading. Lines before the first heading belong to no port and are dropped below.
        if (line.startsWith ("\tPort "))
        {
            // The number is read up to the first non-digit. Map entries do not move when others
            // are added, so the pointer stays valid until the next heading replaces it.
            port = &ports[trimmed.fromFirstOccurrenceOf ("Port ", false, false).getIntValue()];
            inScalePoints = false;
            continue;
        }
        if (port == nullptr || trimmed.isEmpty())
            continue;
        if (trimmed == "Scale Points:")
        {
            inScalePoints = true;
            continue;
        }
        // Points are indented by three tabs, and the first shallower line ends the list. A point
        // such as 1 = "On" is stored as key 1 with the text On.
        if (inScalePoints && line.startsWith ("\t\t\t"))
        {
            port->scalePoints[trimmed.upToFirstOccurrenceOf (" = ", false, false).getFloatValue()]
                = trimmed.fromFirstOccurrenceOf (" = ", false, false).unquoted().toStdString();
            continue;
        }
        inScalePoints = false;
        // A continuation line holds a bare URI whose own colon must not be taken for a label's, or
        // it would be split after http. A labelled URI, such as a group's, ends up both in fields
        // and in uris.
        const auto value = trimmed.containsChar (':') && ! trimmed.startsWith ("http")
                               ? trimmed.fromFirstOccurrenceOf (":", false, false).trim()
                               : trimmed;
        if (value != trimmed)
            port->fields[trimmed.upToFirstOccurrenceOf (":", false, false).toStdString()] = value.toStdString();
        if (value.startsWith ("http"))
            port->uris.insert (value.toStdString());
    }
    return ports;
}

class Lv2Ports : public ::testing::Test
{
protected:
    // Runs before each test, and a failed assertion here keeps the test body from running on an
    // empty port map.
    void SetUp() override
    {
        const juce::File bundle (TORVELL_LV2_PATH);
        ASSERT_TRUE (bundle.getChildFile ("torvell.ttl").existsAsFile()) << "the build writes torvell.lv2 first";
        // The search path holds just this one link, so lv2info cannot pick up an installed copy of
        // the plug-in. It must be set before the child starts, which inherits the environment.
        const auto bundles = folder.getFile().getChildFile ("lv2");
        bundles.createDirectory();
        bundle.createSymbolicLink (bundles.getChildFile ("torvell.lv2"), true);
        ::setenv ("LV2_PATH", bundles.getFullPathName().toRawUTF8(), 1);

        juce::ChildProcess lv2info;
        ASSERT_TRUE (lv2info.start (juce::StringArray { "lv2info", torvell::engineUri }))
            << "the setup script installs lilv-utils";
        const auto text = lv2info.readAllProcessOutput();
        ASSERT_EQ (lv2info.getExitCode(), 0u) << text;
        ports = parseLv2Info (text);
    }

    juce::TemporaryFile folder;
    std::map<int, Lv2Port> ports;
};

TEST_F (Lv2Ports, AreTheTablesPortForPort)
{
    // Equal counts rule out extra ports; the lookup of each row below rules out missing ones.
    ASSERT_EQ (ports.size(), static_cast<size_t> (torvell::portCount));
    for (const auto& d : portTable)
    {
        SCOPED_TRACE (d.symbol);
        ASSERT_EQ (ports.count (static_cast<int> (d.port)), 1u);
        const auto& port = ports.at (static_cast<int> (d.port));
        EXPECT_EQ (port.fields.at ("Symbol"), d.symbol);
        EXPECT_EQ (port.fields.at ("Name"), d.name);
        const auto has = [&port] (const std::string& uri) { return port.uris.count (uri) == 1; };

        const bool audio = d.kind == PortKind::audioIn || d.kind == PortKind::audioOut;
        EXPECT_TRUE (has (std::string (lv2Core) + (audio ? "AudioPort" : "ControlPort")));
        EXPECT_TRUE (has (std::string (lv2Core) + (d.kind == PortKind::audioOut ? "OutputPort" : "InputPort")));
        EXPECT_EQ (has (std::string (lv2Core) + "connectionOptional"), d.connectionOptional);
        EXPECT_EQ (has (std::string (lv2Core) + "enabled"), d.port == torvell::portEnabled);
        if (audio)
            continue;

        EXPECT_NEAR (std::stof (port.fields.at ("Minimum")), d.minimum, 1.0e-6f);
        EXPECT_NEAR (std::stof (port.fields.at ("Maximum")), d.maximum, 1.0e-6f);
        EXPECT_NEAR (std::stof (port.fields.at ("Default")), d.defaultValue, 1.0e-6f);
        // A trigger must be marked as toggled too, besides the two port properties checked below.
        EXPECT_EQ (has (std::string (lv2Core) + "toggled"), d.kind == PortKind::toggle || d.kind == PortKind::trigger);
        EXPECT_EQ (has (std::string (lv2Core) + "enumeration"), d.kind == PortKind::choice);
        EXPECT_EQ (has (std::string (portProps) + "trigger"), d.kind == PortKind::trigger);
        EXPECT_EQ (has (std::string (portProps) + "notOnGUI"), d.kind == PortKind::trigger);
        EXPECT_EQ (port.fields.count ("Group") == 1, d.group != torvell::PortGroup::none);

        std::map<float, std::string> expectedPoints;
        // LV2 points are keyed by the plain index 0, 1, 2, not by a normalised value, and such
        // small whole numbers compare exactly as floats. A row without choices expects an empty
        // map, so stray points fail.
        for (uint32_t k = 0; k < d.choices.count; ++k)
            expectedPoints[static_cast<float> (k)] = d.choices.texts[k];
        EXPECT_EQ (port.scalePoints, expectedPoints);
    }
}

// lv2info does not show units; sordi (Debian's sordi, which the schema test uses too) gives the
// bundle's statements, from which each port's unit is read by its symbol.
TEST_F (Lv2Ports, CarryTheTablesUnits)
{
    juce::ChildProcess sordi;
    const auto turtle = juce::File (TORVELL_LV2_PATH).getChildFile ("torvell.ttl").getFullPathName();
    // Only standard output is captured, so that sordi's messages cannot mix with the triples.
    ASSERT_TRUE (sordi.start (juce::StringArray { "sordi", "-o", "ntriples", turtle }, juce::ChildProcess::wantStdOut))
        << "the setup script installs sordi";
    const auto triples = juce::StringArray::fromLines (sordi.readAllProcessOutput());
    ASSERT_EQ (sordi.getExitCode(), 0u);

    std::map<std::string, std::string> symbolOf, unitOf; // by blank node
    for (const auto& line : triples)
    {
        const auto node = line.upToFirstOccurrenceOf (" ", false, false).toStdString();
        // The first "> " ends the predicate because a port's subject is a blank node without
        // brackets: _:b1 <...#symbol> "out" . leaves "out" with its quotes.
        const auto object = line.fromFirstOccurrenceOf ("> ", false, false).upToLastOccurrenceOf (" .", false, false);
        if (line.contains ("<http://lv2plug.in/ns/lv2core#symbol>"))
            symbolOf[node] = object.unquoted().toStdString();
        if (line.contains ("<http://lv2plug.in/ns/extensions/units#unit>"))
            unitOf[node] = object.toStdString();
    }
    // Joined after the whole output is read, since a node's unit may be listed before its symbol.
    std::map<std::string, std::string> unitBySymbol;
    for (const auto& [node, unit] : unitOf)
        unitBySymbol[symbolOf[node]] = unit;

    for (const auto& d : portTable)
    {
        const bool decibels = d.unit == torvell::PortUnit::decibels;
        // Checks both ways: a decibel port must carry a unit, and any other port must carry none.
        EXPECT_EQ (unitBySymbol.count (d.symbol), decibels ? 1u : 0u) << d.symbol;
        if (decibels && unitBySymbol.count (d.symbol) == 1)
        {
            EXPECT_EQ (unitBySymbol.at (d.symbol), "<http://lv2plug.in/ns/extensions/units#db>") << d.symbol;
        }
    }
}

TEST_F (Lv2Ports, GroupTheControlsAsTheTableDoes)
{
    // Two ports share an LV2 group exactly when the table puts them in the same group.
    std::map<torvell::PortGroup, std::string> groupUris;
    for (const auto& d : portTable)
    {
        const auto& fields = ports.at (static_cast<int> (d.port)).fields;
        if (d.group == torvell::PortGroup::none || fields.count ("Group") == 0)
            continue;
        // The first port of a group sets its URI; emplace leaves an existing entry alone, so later
        // ports are compared with that first one.
        const auto [at, added] = groupUris.emplace (d.group, fields.at ("Group"));
        EXPECT_EQ (at->second, fields.at ("Group")) << d.symbol;
    }
    std::set<std::string> distinct;
    for (const auto& [group, uri] : groupUris)
        distinct.insert (uri);
    // Catches two table groups sharing one URI: groups mapped to A, B and B give 2 distinct URIs
    // against 3 entries.
    EXPECT_EQ (distinct.size(), groupUris.size());
}

} // namespace
} // namespace conformance
