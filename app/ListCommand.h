#pragma once

#include <cstdint>
#include <optional>
#include <string>

// tavelo list LIST_ID [--id N] [--pages N] [--png FILE]: opens a list of the list
// registry on a screen of its own, as the list screens do (the first page through the
// pull-to-refresh header), fetches up to N pages, prints what it shows and, with
// --png, renders the screen once its pictures are in.
struct ListCommandOptions {
  std::string listId;
  std::optional<std::int64_t> dataId;
  int pages = 1;
  std::optional<std::string> png;
};

int listCommand(const ListCommandOptions& options);
