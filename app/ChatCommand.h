#pragma once

// The chat commands of the driver, on the same code paths as the chat screens:
//
//   whoami                          the signed-in user's id, a tab and the name
//   chat send UID TEXT...           sends each TEXT as its own message, in order,
//                                   and waits for every answer
//   chat listen [--count N] [--timeout S]
//                                   prints "<sender id><tab><text>" for each message
//                                   received, until N messages or S seconds;
//                                   what is not stored by then is left unread
//                                   at the server and comes with the next listen
//   chat history UID                the stored conversation with UID, oldest first

#include <string>
#include <vector>

int whoamiCommand();
// `args` are the words after "chat"; 2 for a usage error.
int chatCommand(const std::vector<std::string>& args);
