// The machine's cameras through Video4Linux2 (libv4l2 converts whatever the
// camera speaks into 24-bit RGB; we widen it to BGRA). libv4l2 is opened when a
// device is first looked at: most runs of the client never do.

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/Singleton.h"
#include "platform/media/CaptureDevice.h"

namespace media {

namespace {

#define TAVELO_V4L2_FUNCTIONS(X) X(v4l2_open) X(v4l2_close) X(v4l2_ioctl) X(v4l2_mmap) X(v4l2_munmap)

// One function list both declares the table's entries and binds them, so a further libv4l2 call is
// added in that list alone.
struct V4L2 {
  TAVELO_V4L2_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)

  // nullptr (and a line in the log) when the library cannot be loaded: no camera then.
  static const V4L2* get() {
    return base::SharedLibrary::functions<V4L2>("libv4l2.so.0",
                                                [](const base::SharedLibrary& library, V4L2& table) {
                                                  return true TAVELO_V4L2_FUNCTIONS(TAVELO_LIBRARY_BIND);
                                                })
        .value_or(nullptr);
  }
};

// A signal can interrupt the call before the driver has answered; that is no refusal, so the
// request is repeated. Other errors go back to the caller with errno intact.
int xioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = V4L2::get()->v4l2_ioctl(fd, request, arg);  // loaded: a device is open
  while (r == -1 && errno == EINTR);
  return r;
}

class V4L2CaptureDevice : public CaptureDevice {
 public:
  V4L2CaptureDevice(std::string path, int position) : path_(std::move(path)), position_(position) {}
  ~V4L2CaptureDevice() override { stopStreaming(); }

  std::string uniqueID() const override { return path_; }
  int position() const override { return position_; }

  bool startStreaming(const std::string& preset, FrameSink sink) override {
    // A stream already running is ended first. This also leaves thread_ joined, as assigning to a
    // joinable std::thread ends the process.
    stopStreaming();
    // Non-blocking, so taking a frame fails with EAGAIN instead of hanging; loop() does its
    // waiting in poll, where it can notice a stop.
    int fd = lib_->v4l2_open(path_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
      base::Log::warning("camera: cannot open " + path_);
      return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const bool photo = preset == kCaptureSessionPresetPhoto;
    format.fmt.pix.width = 1280;
    // Photos ask for 4:3 (1280×960), everything else for 16:9 (1280×720).
    format.fmt.pix.height = photo ? 960 : 720;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may answer with another size or pixel format than asked. Another size is accepted
    // and read back from format below; another pixel format is refused, since loop() converts only
    // RGB24.
    if (xioctl(fd, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
      lib_->v4l2_close(fd);
      base::Log::warning("camera: no RGB frames from " + path_);
      return false;
    }
    v4l2_requestbuffers request{};
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver writes back how many buffers it granted, which may differ from four. With fewer
    // than two, none would be left to fill while loop() reads the other.
    if (xioctl(fd, VIDIOC_REQBUFS, &request) < 0 || request.count < 2) {
      lib_->v4l2_close(fd);
      return false;
    }
    buffers_.clear();
    for (unsigned i = 0; i < request.count; ++i) {
      v4l2_buffer b{};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      b.index = i;
      if (xioctl(fd, VIDIOC_QUERYBUF, &b) < 0) break;
      void* p = lib_->v4l2_mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
      if (p == MAP_FAILED) break;
      buffers_.push_back({p, b.length});
      // Queued buffers belong to the driver, which fills them once streaming starts.
      xioctl(fd, VIDIOC_QBUF, &b);
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The loop above may have stopped early; the stream still runs if at least two buffers were
    // mapped.
    if (buffers_.size() < 2 || xioctl(fd, VIDIOC_STREAMON, &type) < 0) {
      unmap();
      lib_->v4l2_close(fd);
      return false;
    }
    fd_ = fd;
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    // Rows may carry padding, so the driver's stride is used, but never less than the pixels need:
    // at width 1280 a reported 0 becomes 3840.
    rowBytes_ = static_cast<int>(std::max(format.fmt.pix.bytesperline, format.fmt.pix.width * 3));
    stop_ = false;
    // The sizes, fd_ and the buffers are set before the thread starts, because loop() reads them
    // without a lock.
    thread_ = std::thread([this, sink = std::move(sink)] { loop(sink); });
    return true;
  }

  // The thread is joined before the buffers are unmapped, since loop() may be reading one. The
  // sink runs on that thread, so it must not call this. With nothing running both tests fail and
  // the call does nothing.
  void stopStreaming() override {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    if (fd_ >= 0) {
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      xioctl(fd_, VIDIOC_STREAMOFF, &type);
      unmap();
      lib_->v4l2_close(fd_);
      fd_ = -1;
    }
  }

 private:
  struct Buffer {
    void* start;
    std::size_t length;
  };

  void unmap() {
    for (auto& b : buffers_) lib_->v4l2_munmap(b.start, b.length);
    buffers_.clear();
  }

  void loop(const FrameSink& sink) {
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width_) * height_ * 4);
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The wait ends after 100 ms even without a frame, so a stop is noticed soon on a silent
      // camera.
      if (poll(&p, 1, 100) <= 0) continue;
      v4l2_buffer b{};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      if (xioctl(fd_, VIDIOC_DQBUF, &b) < 0) {
        if (errno == EAGAIN) continue;
        base::Log::warning("camera: " + path_ + " stopped delivering frames");
        return;
      }
      // The last row needs no padding after it: with rows of 3904 bytes at 1280×720, 3904 × 719 +
      // 3840 = 2810816 bytes are enough. A shorter frame is skipped.
      if (b.index < buffers_.size() &&
          b.bytesused >= static_cast<unsigned>(rowBytes_) * static_cast<unsigned>(height_ - 1) + width_ * 3) {
        auto* src = static_cast<const std::uint8_t*>(buffers_[b.index].start);
        for (int y = 0; y < height_; ++y) {
          const std::uint8_t* s = src + static_cast<std::size_t>(y) * rowBytes_;
          std::uint8_t* d = bgra.data() + static_cast<std::size_t>(y) * width_ * 4;
          for (int x = 0; x < width_; ++x, s += 3, d += 4) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
          }
        }
        // The sink gets a pointer into bgra, which the next frame overwrites; whatever it keeps
        // longer than the call it must copy.
        sink({width_, height_, width_ * 4, bgra.data()});
      }
      // The buffer goes back even when its frame was skipped, or the driver would run out of
      // buffers to fill.
      xioctl(fd_, VIDIOC_QBUF, &b);
    }
  }

  // Devices are made only once the library answered for them.
  const V4L2* lib_ = V4L2::get();
  std::string path_;
  int position_;
  int fd_ = -1;
  int width_ = 0, height_ = 0, rowBytes_ = 0;
  std::vector<Buffer> buffers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool isVideoCapture(const std::string& path) {
  const V4L2* lib = V4L2::get();
  if (!lib) return false;
  int fd = lib->v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) return false;
  v4l2_capability caps{};
  bool ok = xioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
  // capabilities describes the whole device, device_caps just the node that was opened. A camera
  // can have several nodes, so the narrower answer is used when the driver gives it.
  unsigned c = ok ? ((caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities) : 0;
  lib->v4l2_close(fd);
  return (c & V4L2_CAP_VIDEO_CAPTURE) && (c & V4L2_CAP_STREAMING);
}

CaptureDevice::DeviceLister& lister() {
  static CaptureDevice::DeviceLister l;
  return l;
}

}  // namespace

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::videoDevices() {
  // A lister that was set replaces the machine's cameras and is asked anew on each call, while the
  // list below is kept.
  if (lister()) return lister()();
  // Looked up once; the devices live as long as the process (never destroyed at
  // exit, while a stream may still hand frames over).
  static base::Singleton<const std::vector<std::shared_ptr<CaptureDevice>>> devices([] {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("video", 0) == 0 && isVideoCapture(entry.path().string())) paths.push_back(entry.path());
    }
    // The directory comes in no fixed order, and the position depends on the index. With video0
    // and video2 usable, video0 becomes the back camera and video2 the front one.
    std::sort(paths.begin(), paths.end());
    std::vector<std::shared_ptr<CaptureDevice>> list;
    for (std::size_t i = 0; i < paths.size(); ++i)
      list.push_back(std::make_shared<V4L2CaptureDevice>(paths[i], i == 0   ? kPositionBack
                                                                   : i == 1 ? kPositionFront
                                                                            : kPositionUnspecified));
    return new std::vector<std::shared_ptr<CaptureDevice>>(std::move(list));
  });
  return *devices;
}

// An empty function brings the machine's own cameras back.
void CaptureDevice::setDeviceLister(DeviceLister l) { lister() = std::move(l); }

}  // namespace media
