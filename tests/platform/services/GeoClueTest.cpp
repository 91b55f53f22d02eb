// The GeoClue2 source against a stand-in of the GeoClue2 service on a private bus
// that the test starts as the "system bus": its manager, one client and one location,
// speaking the service's D-Bus interfaces.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/services/GeoClueLocationSource.h"
#include "platform/services/LocationManager.h"

#ifdef TAVELO_HAVE_GEOCLUE_TEST

namespace {

// The order of the interfaces is fixed: run() registers them by index, 0 as the manager, 1 as the
// client and 2 as the location. The property types must agree with the variants that get()
// returns.
const char* const kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <property name="InUse" type="b" access="read"/>
    <property name="AvailableAccuracyLevel" type="u" access="read"/>
    <method name="GetClient"><arg name="client" type="o" direction="out"/></method>
    <method name="CreateClient"><arg name="client" type="o" direction="out"/></method>
    <method name="DeleteClient"><arg name="client" type="o" direction="in"/></method>
    <method name="AddAgent"><arg name="id" type="s" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <property name="Location" type="o" access="read"/>
    <property name="DistanceThreshold" type="u" access="readwrite"/>
    <property name="TimeThreshold" type="u" access="readwrite"/>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
    <property name="Active" type="b" access="read"/>
    <method name="Start"/>
    <method name="Stop"/>
    <signal name="LocationUpdated"><arg name="old" type="o"/><arg name="new" type="o"/></signal>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
    <property name="Altitude" type="d" access="read"/>
    <property name="Speed" type="d" access="read"/>
    <property name="Heading" type="d" access="read"/>
    <property name="Description" type="s" access="read"/>
    <property name="Timestamp" type="(tt)" access="read"/>
  </interface>
</node>)xml";

// GetClient and CreateClient both hand out this one path, so all callers share a single client
// object.
constexpr const char* kClientPath = "/org/freedesktop/GeoClue2/Client/1";
constexpr const char* kLocationPath = "/org/freedesktop/GeoClue2/Location/1";

// A private message bus for the whole test program. It lives as long as the program:
// GLib's bus connection, once made, ends the program when its bus goes away.
class PrivateBus {
 public:
  // Starts dbus-daemon as a child process and learns its address through a pipe. Returns false
  // when the pipe, the fork or the daemon fails, or when no address comes back.
  bool start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    // The child asks for SIGTERM on its parent's death, so the daemon does not outlive the tests.
    // If the exec fails, _exit leaves without running the exit handlers copied from the parent.
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::close(fds[0]);
      // The write end keeps its number across the exec, so descriptor 5 would give
      // --print-address=5.
      std::string fd = "--print-address=" + std::to_string(fds[1]);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[512];
    // Blocks until the daemon has printed its address. The parent has closed its own write end by
    // now; otherwise a failed exec would leave this read waiting forever instead of returning 0.
    ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    if (n <= 0) return false;
    // The daemon ends the address with a newline, which must not become part of the address given
    // to GLib.
    address_.assign(buffer, static_cast<std::size_t>(n));
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    return !address_.empty();
  }
  const std::string& address() const { return address_; }

 private:
  // Stays -1 if the fork fails; the read then finds no writer, returns 0, and start() reports
  // false.
  pid_t pid_ = -1;
  std::string address_;
};

// The stand-in service, on a thread and a connection of its own.
class FakeGeoClue {
 public:
  // The values get() serves from the service's thread. They are plain doubles without a lock, so
  // they must not change once that thread runs.
  double latitude = 39.9087654321, longitude = 116.397, accuracy = 25;
  // Set by the test's thread and read by the service's thread, hence atomic.
  std::atomic<bool> refuse{false};
  // Counts every Start call, refused ones too, over the life of the service; it is not set back
  // between tests.
  std::atomic<int> starts{0};
  // Turns true once the bus has granted the service its name. Before that a client would find
  // nobody under it.
  std::atomic<bool> owned{false};
  std::string desktopId;  // the service's thread writes it before its answer

  std::string address;

  // The detached thread keeps using this object, so it must never be destroyed; sharedService()
  // allocates it and does not delete it.
  explicit FakeGeoClue(std::string busAddress) : address(std::move(busAddress)) {
    std::thread([this] { run(address); }).detach();  // serves to the end of the program
  }

 private:
  // Body of the service's thread. The context is made the thread's default before anything is
  // registered, because GLib delivers method calls and the name callback to the context that was
  // the default at registration.
  void run(const std::string& address) {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    // A connection of its own rather than GLib's shared one, so that the service and the code
    // under test are separate peers on the bus. The message bus flag makes GLib send the Hello
    // that gives it a unique name.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    // One table serves all three objects: no method or property name occurs in two of the
    // interfaces, so the name alone picks the answer.
    static const GDBusInterfaceVTable vtable = {&FakeGeoClue::call, &FakeGeoClue::get, &FakeGeoClue::set, {}};
    g_dbus_connection_register_object(connection_, "/org/freedesktop/GeoClue2/Manager", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    g_dbus_connection_register_object(connection_, kClientPath, node->interfaces[1], &vtable, this, nullptr,
                                      nullptr);
    g_dbus_connection_register_object(connection_, kLocationPath, node->interfaces[2], &vtable, this, nullptr,
                                      nullptr);
    // The registrations hold the interfaces they need.
    g_dbus_node_info_unref(node);
    // The name is requested after the objects are registered, so a client that sees the name also
    // finds the objects.
    g_bus_own_name_on_connection(
        connection_, "org.freedesktop.GeoClue2", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const char*, gpointer self) { static_cast<FakeGeoClue*>(self)->owned = true; },
        nullptr, this, nullptr);
    GMainLoop* loop = g_main_loop_new(context_, FALSE);
    g_main_loop_run(loop);
  }

  static void call(GDBusConnection* connection, const char*, const char*, const char*, const char* method,
                   GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeGeoClue*>(data);
    std::string m = method;
    if (m == "GetClient" || m == "CreateClient") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
    } else if (m == "Start") {
      // Counted before the refusal is checked, so a refused call is visible to the tests as well.
      ++self->starts;
      if (self->refuse) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "The agent refused");
        return;
      }
      // The reply goes out before the signal, so the caller learns that Start succeeded before it
      // hears of a location.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      // With no destination the signal goes to whoever subscribed. The old path "/" stands for no
      // earlier location.
      g_dbus_connection_emit_signal(connection, nullptr, kClientPath, "org.freedesktop.GeoClue2.Client",
                                    "LocationUpdated", g_variant_new("(oo)", "/", kLocationPath), nullptr);
    } else {
      // Stop, DeleteClient and AddAgent have no out arguments, so an empty reply fits them.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  static GVariant* get(GDBusConnection*, const char*, const char*, const char*, const char* property,
                       GError**, gpointer data) {
    auto* self = static_cast<FakeGeoClue*>(data);
    std::string p = property;
    if (p == "Latitude") return g_variant_new_double(self->latitude);
    if (p == "Longitude") return g_variant_new_double(self->longitude);
    if (p == "Accuracy") return g_variant_new_double(self->accuracy);
    if (p == "Altitude" || p == "Speed" || p == "Heading") return g_variant_new_double(0);
    if (p == "Description") return g_variant_new_string("");
    // Seconds and microseconds: 1700000000 and 500000 are the 1700000000.5 the test expects.
    if (p == "Timestamp") return g_variant_new("(tt)", guint64(1700000000), guint64(500000));
    if (p == "Location") return g_variant_new_object_path(kLocationPath);
    if (p == "DesktopId") return g_variant_new_string(self->desktopId.c_str());
    // True from the first Start on; Stop does not turn it back.
    if (p == "InUse" || p == "Active") return g_variant_new_boolean(self->starts > 0);
    return g_variant_new_uint32(p == "AvailableAccuracyLevel" || p == "RequestedAccuracyLevel" ? 8 : 0);
  }

  // Keeps the desktop id and accepts any other write without storing it. TRUE tells GLib that the
  // write succeeded, and the string is copied because the variant owns it.
  static gboolean set(GDBusConnection*, const char*, const char*, const char*, const char* property,
                      GVariant* value, GError**, gpointer data) {
    if (std::string(property) == "DesktopId")
      static_cast<FakeGeoClue*>(data)->desktopId = g_variant_get_string(value, nullptr);
    return TRUE;
  }

  GMainContext* context_ = nullptr;
  GDBusConnection* connection_ = nullptr;
};

// Collects what the manager reports, so a test can wait for the first fix or the first failure
// code.
struct Listener : services::LocationManagerDelegate {
  std::vector<services::Location> fixes;
  std::vector<long long> failures;
  void locationManagerDidUpdate(services::LocationManager&, const services::Location& l,
                                const std::optional<services::Location>&) override {
    fixes.push_back(l);
  }
  void locationManagerDidFail(services::LocationManager&, const base::Error& e) override {
    failures.push_back(e.code);
  }
};

// The bus and the service, started by the first test and kept to the end.
FakeGeoClue* sharedService() {
  // Runs once and keeps its result, a null one included, so a failed start is not tried again by
  // the next test.
  static FakeGeoClue* service = []() -> FakeGeoClue* {
    static PrivateBus bus;
    if (!bus.start()) return nullptr;
    auto* s = new FakeGeoClue(bus.address());
    // Waits at most 500 times 10 ms, about 5 seconds. On a timeout the object is left alone, since
    // its thread still uses it.
    for (int i = 0; i < 500 && !s->owned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s->owned ? s : nullptr;
  }();
  return service;
}

class GeoClueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs, so TearDown must not use
    // service_.
    service_ = sharedService();
    if (!service_) GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", service_->address.c_str(), 1);
    // The service is shared, and the refusal test leaves this flag set.
    service_->refuse = false;
  }
  void TearDown() override {
    services::LocationCenter::shared().setSource(std::make_unique<services::NoLocationSource>());
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
  FakeGeoClue* service_ = nullptr;
};

}  // namespace

TEST_F(GeoClueTest, FixesFromTheServiceReachTheManagers) {
  auto source = services::GeoClueLocationSource::makeWhenPresent();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->authorizationStatus(), services::AuthorizationStatus::NotDetermined);
  // Ownership moves to the center on the next line; this pointer holds only while the center keeps
  // the source, which is until TearDown replaces it.
  auto* geoclue = source.get();
  services::LocationCenter::shared().setSource(std::move(source));
  auto listener = std::make_shared<Listener>();
  services::LocationManager manager;
  manager.setDelegate(listener);
  manager.startUpdatingLocation();
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !listener->fixes.empty(); }, 10));
  // Compared exactly, since D-Bus carries doubles in full 64 bits and nothing should be rounded on
  // the way.
  EXPECT_EQ(listener->fixes[0].coordinate, (services::Coordinate{39.9087654321, 116.397}));
  EXPECT_EQ(listener->fixes[0].horizontalAccuracy, 25);
  EXPECT_DOUBLE_EQ(listener->fixes[0].timestamp, 1700000000.5);
  EXPECT_EQ(geoclue->authorizationStatus(), services::AuthorizationStatus::Authorized);
  EXPECT_EQ(service_->desktopId, services::GeoClueLocationSource::kDesktopId);
  manager.stopUpdatingLocation();
}

TEST_F(GeoClueTest, ARefusalIsDeniedAccess) {
  // Has to be set before updating starts, because the service reads it when the Start call
  // arrives.
  service_->refuse = true;
  services::LocationCenter::shared().setSource(services::GeoClueLocationSource::makeWhenPresent());
  auto listener = std::make_shared<Listener>();
  services::LocationManager manager;
  manager.setDelegate(listener);
  manager.startUpdatingLocation();
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !listener->failures.empty(); }, 10));
  EXPECT_EQ(listener->failures[0], services::LocationManager::kDenied);
  EXPECT_EQ(services::LocationManager::authorizationStatus(), services::AuthorizationStatus::Denied);
  EXPECT_TRUE(listener->fixes.empty());
  // Stopped and started again while the answer is out: nothing leaks or crashes.
  manager.stopUpdatingLocation();
  manager.startUpdatingLocation();
  manager.stopUpdatingLocation();
  base::RunLoop::main().runUntil([&] { return service_->starts >= 2; }, 5);
}

#endif
