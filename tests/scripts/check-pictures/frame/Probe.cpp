// A file of the check's own test: the names it must accept and those it must report.
// "comment_missing@2x.png" is only in a comment.
/* "block_missing@2x.png"
   "block_missing_too.png" */
#include <string>

namespace {
const char* const kTable[] = {"here.png", "plain@2x.png", "table_missing@2x.png"};
const char* kRaw = R"({"raw_missing.png": 1})";
}  // namespace

std::string image(const std::string& name);
std::string named(const std::string& name);
std::string cacheDir();
std::string pathIn(const std::string& dir, const std::string& name);

void probe(int n, char quote) {
  image("here");
  named("loader_missing");
  image("icon_rank_" + std::to_string(n) + "@2x.png");
  image("icon_rnak_" + std::to_string(n) + "@2x.png");
  image("emotions_" + std::to_string(n) + ".png");
  quote = '"';
  image("after_quote_missing.png");
  std::string written = pathIn(cacheDir(), "upload_" + std::to_string(n) + ".png");
}
