#pragma once
// The system font the stock widgets make for themselves when given none: "Arial Unicode MS",
// regular, measured at the screen's dots per inch.
namespace Kite {

class Font;

enum class FontCharset { Ansi, Default };

// A new font owned by the caller.
Font* NewFrameworkFont(int pointSize, FontCharset charset);

}  // namespace Kite
