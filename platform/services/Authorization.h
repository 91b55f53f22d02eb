#pragma once

namespace services {

// What the user allowed the application to reach (the position, the address book).
enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

}  // namespace services
