#pragma once

#include <cstdint>
#include <memory>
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

class Widget;
// The list screen the command opens, for a widget stack of the caller's: the list of
// the registry bound to the category and id when the screen appears, under a title.
std::shared_ptr<Widget> makeListScreen(const std::string& title, const std::string& listId,
                                       const std::string& category, std::int64_t id);
