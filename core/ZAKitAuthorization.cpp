/*
 * Splits an authorisation between two stores: the token fields go to the credential store, filed
 * under the key and the field name, and the rest to the preferences. read() joins the two again,
 * and write() undoes both when either refuses the data. All of them go by one list of secret
 * fields, which keeps writing, reading and removal in step.
 */
#include "core/ZAKitAuthorization.h"

#include "platform/base/CredentialStore.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"

namespace {
const char* const kSecretFields[] = {ZAKitAuthorization::kAccessTokenKey, ZAKitAuthorization::kRefreshToken};
}  // namespace

bool ZAKitAuthorization::isSecretField(const std::string& field) {
  for (const char* secret : kSecretFields)
    if (field == secret) return true;
  return false;
}

base::DictionaryRef ZAKitAuthorization::read(const std::string& key) {
  auto& prefs = base::Preferences::standard();
  auto stored = prefs.getDictionary(key);
  if (!stored) return nullptr;
  // Tokens an older client kept in the clear go to the credential store first.
  bool clearSecrets = false;
  for (const char* secret : kSecretFields) clearSecrets = clearSecrets || stored->contains(secret);
  if (clearSecrets) {
    // write() takes the tokens out of the preferences; if it fails it removes the entry, and this
    // read then returns null.
    write(key, stored);
    stored = prefs.getDictionary(key);
    if (!stored) return nullptr;
  }
  // The tokens are added to a copy, so they do not get back into the stored dictionary.
  auto whole = base::Value(stored).deepCopy(true).dictionaryValue();
  auto store = base::CredentialStore::standard();
  for (const char* secret : kSecretFields)
    if (auto value = store.password(key, secret)) whole->set(secret, *value);
  return whole;
}

bool ZAKitAuthorization::write(const std::string& key, const base::DictionaryRef& authorization) {
  if (!authorization) {
    remove(key);
    return true;
  }
  auto store = base::CredentialStore::standard();
  auto plain = base::Dictionary::make();
  bool stored = true;
  for (const auto& field : authorization->keys()) {
    const base::Value& value = authorization->get(field);
    if (!isSecretField(field)) {
      plain->set(field, value);
    } else if (value.isString()) {
      // The call stands before `&& stored` so that each secret is tried even after one has failed.
      stored = store.setPassword(key, field, value.stringValue()) && stored;
    }
  }
  // Without this, a token from an earlier authorisation would reappear in the next read().
  for (const char* secret : kSecretFields)
    if (!authorization->contains(secret)) store.removePassword(key, secret);
  auto& prefs = base::Preferences::standard();
  if (stored && !prefs.set(key, base::Value(plain))) {
    base::Log::warning("ZAKitAuthorization: the authorisation cannot be stored");
    stored = false;
  }
  if (!stored) {
    // Half an authorisation is worth nothing; nothing is left in the clear either.
    for (const char* secret : kSecretFields) store.removePassword(key, secret);
    prefs.remove(key);
  }
  // A failure here is only logged and does not change the result.
  if (!prefs.synchronize()) base::Log::warning("ZAKitAuthorization: the preferences could not be written");
  return stored;
}

void ZAKitAuthorization::remove(const std::string& key) {
  auto store = base::CredentialStore::standard();
  for (const char* secret : kSecretFields) store.removePassword(key, secret);
  auto& prefs = base::Preferences::standard();
  prefs.remove(key);
  if (!prefs.synchronize()) base::Log::warning("ZAKitAuthorization: the preferences could not be written");
}
