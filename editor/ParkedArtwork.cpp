/*
 * Keeps one layer in a singleton, made on first use and deleted by JUCE at shutdown; park()
 * overwrites the layer and take() moves it out.
 */
#include "ParkedArtwork.h"

#include <optional>

namespace
{
class Parking : public juce::DeletedAtShutdown
{
public:
    ~Parking() override { clearSingletonInstance(); }

    std::optional<ScaledLayer> layer;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Parking)
};

JUCE_IMPLEMENT_SINGLETON (Parking)
} // namespace

void ParkedArtwork::park (ScaledLayer&& layer)
{
    Parking::getInstance()->layer = std::move (layer);
}

ScaledLayer ParkedArtwork::take()
{
    auto& parked = Parking::getInstance()->layer;
    ScaledLayer layer = parked.has_value() ? std::move (*parked) : ScaledLayer (juce::Image::RGB);
    // Moving from the layer leaves the optional engaged, so without this the next take() would
    // hand out the moved-from layer.
    parked.reset();
    return layer;
}
