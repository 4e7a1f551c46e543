// Compile-time checking of layout texts (placeholder: accepts every text
// that starts with an opening parenthesis).
namespace kvx {

constexpr int check_layout(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return (i < text.size() && text[i] == '(') ? 0 : ioerr::missing_open_paren;
}

consteval LayoutText::LayoutText(const char* text) : text_(text) {
  if (check_layout(text_) != 0) throw "layout cannot be parsed";
}

}  // namespace kvx
