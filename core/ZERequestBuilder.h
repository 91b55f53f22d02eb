#pragma once

// How the request engine turns a category's request description into an HTTP
// request: the signing decision, then a GET with the parameters in the query or a
// multipart POST with form values, data parts and JPEG image parts.

#include <memory>

#include "platform/base/Value.h"

class ZEDataRequest;
namespace base {
class HttpRequest;
}

class ZERequestBuilder {
 public:
  struct SignedArgs {
    base::DictionaryRef args;  // a new dictionary; the description is not changed
    bool encoded = false;      // GET values already percent-encoded by the signing
  };

  // The description's parameters, signed unless the task is the chat long poll or
  // the parameters hold "third".
  static SignedArgs signaturedArgs(const ZEDataRequest& request);
  static std::shared_ptr<base::HttpRequest> createGetRequest(const std::shared_ptr<ZEDataRequest>& request,
                                                             const SignedArgs& args);
  static std::shared_ptr<base::HttpRequest> createPostRequest(const std::shared_ptr<ZEDataRequest>& request,
                                                              const SignedArgs& args);
  // Signs and builds the request the description asks for.
  static std::shared_ptr<base::HttpRequest> build(const std::shared_ptr<ZEDataRequest>& request);

  // Percent-escapes what may not stand in a URL (spaces, quotes, brackets, non-ASCII...).
  static std::string escapeForUrl(const std::string& text);
};
