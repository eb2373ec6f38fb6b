// Keeps the oversampling library non-empty until the halfband filters land.
namespace torvell { int halfbandPlaceholder() { return 0; } }
