// Finding friends: a page of ten connections merged into 500 held ones, with the
// people already held left out by uid (goal at most 0.5 ms), and the address book's
// 2,000 contacts read from a vCard folder and normalised into the numbers that
// people-you-may-know sends, on a thread of its own as the client does (goal at
// most 50 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/ZEJson.h"
#include "friends/ConnectionData.h"
#include "friends/ZAPhoneAddressBookHelper.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/services/AddressBook.h"

namespace {

std::string row(int uid) {
  return R"({"uid":")" + std::to_string(uid) +
         R"(","name":"林子涵","logo":"http://127.0.0.1:9/a.png","gender":1,"online":1,"city":"北京",)"
         R"("astro":"白羊座","birthday":"1990-01-01","star":"0","relationshipType":0,"mutual_friend_num":3,)"
         R"("mutual_friends":[{"logo50":"http://127.0.0.1:9/b.png"},{"logo50":"http://127.0.0.1:9/c.png"}]})";
}

std::string page(int from, int count) {
  std::string text = R"({"ret":1,"result":{"users":[)";
  for (int i = 0; i < count; ++i) text += (i ? "," : "") + row(from + i);
  return text + "]}}";
}

void BM_MergeConnectionPage(benchmark::State& state) {
  ZEJson pageJson = ZEJson::jsonWithJsonString(page(495, 10));  // half of it held already
  ZEJson held;
  for (auto _ : state) {
    // A fresh list each time; making it and dropping the last one are not timed.
    state.PauseTiming();
    held = ZEJson::jsonWithJsonString(page(0, 500));
    state.ResumeTiming();
    ZAConnectionListData::appendNewRows(pageJson.json(), held.json());
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(BM_MergeConnectionPage)->Unit(benchmark::kMicrosecond);

// A folder of 2,000 cards, two numbers each, written the ways people write them.
std::filesystem::path contactsFolder() {
  static const std::filesystem::path folder = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("tavelo-bench-contacts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Contacts");
    std::ofstream out(dir / "Contacts" / "book.vcf");
    for (int i = 0; i < 2000; ++i)
      out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:联系人" << i << "\r\nTEL;TYPE=CELL:+86 138-" << 1000 + i % 9000
          << "-" << 1000 + i << "\r\nTEL;TYPE=HOME:(010) 6552 " << 1000 + i << "\r\nEND:VCARD\r\n";
    return dir;
  }();
  return folder;
}

void BM_ReadAndNormaliseContacts(benchmark::State& state) {
  auto dir = contactsFolder();
  base::Paths::setDataDirOverride(dir);
  (void)base::Preferences::standard().set(services::AddressBook::kAccessKey, "granted");
  (void)base::Preferences::standard().set(services::AddressBook::kFolderKey, (dir / "Contacts").string());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
  services::AddressBook::shared().resetBackend();
  std::size_t numbers = 0;
  for (auto _ : state) {
    std::thread reader([&numbers] {
      auto contacts = services::AddressBook::shared().contacts();
      numbers = contacts ? ZAPhoneAddressBookHelper::numbersOfContacts(*contacts).size() : 0;
    });
    reader.join();
  }
  if (numbers != 4000) state.SkipWithError("the cards did not all read");
}
BENCHMARK(BM_ReadAndNormaliseContacts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
