// Keeps the convolution library non-empty until the folded transform lands.
namespace torvell { int convolutionPlaceholder() { return 0; } }
