// Game files taken in two stages: the replay, on the thread that hands the jobs over (the
// program's state is one for the process: only that thread replays), and what is made of each
// replay, on a second thread, job after job in their order. The second stage may hand work
// back and wait for it; the thread that hands over runs it between two of its own replays.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/side_thread.h"

namespace boardvue::chxtool {

template <class Job>
class Stages {
 public:
  Stages() = default;
  Stages(const Stages&) = delete;
  Stages& operator=(const Stages&) = delete;
  ~Stages() { close(); }

  // Starts the second stage; without a thread for it, each job is finished as it is handed over.
  void start(std::function<void(Job&)> finish) {
    finish_ = std::move(finish);
    platform::start_side_thread(worker_, [this] { work(); });
  }

  // Queues the job, waiting while the queue is full; runs what the second stage hands back.
  void hand_over(Job job) {
    if (!worker_.joinable()) {
      finish_(job);
      return;
    }
    {
      std::unique_lock lock(mutex_);
      serve(lock, [&] { return queued_ < most_jobs; });
      jobs_[(first_ + queued_++) % most_jobs] = std::move(job);
      // The jobs the second stage is done with are freed here, where they were made: the
      // two threads then never meet in the heap's locks.
      spare_.swap(finished_);
      if (worker_waits_ && queued_ >= batch) changed_.notify_all();
    }
    spare_.clear();
  }

  // From the second stage: runs `work` on the thread that hands over, and waits for it.
  void run_by_first(const std::function<void()>& work) {
    if (std::this_thread::get_id() != worker_.get_id()) {
      work();
      return;
    }
    std::unique_lock lock(mutex_);
    request_ = &work;
    changed_.notify_all();
    changed_.wait(lock, [&] { return request_ == nullptr; });
  }

  // Waits until every job handed over is finished.
  void close() {
    if (!worker_.joinable()) return;
    {
      std::unique_lock lock(mutex_);
      closing_ = true;
      changed_.notify_all();
      serve(lock, [&] { return all_finished_; });
    }
    worker_.join();
    finished_.clear();
  }

 private:
  static constexpr std::size_t most_jobs = 64;
  // The second stage, once idle, is woken for this many jobs at a time, not for each one.
  static constexpr std::size_t batch = 16;

  template <class Ready>
  void serve(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (true) {
      if (request_ != nullptr) {
        lock.unlock();
        (*request_)();
        lock.lock();
        request_ = nullptr;
        changed_.notify_all();
        continue;
      }
      if (ready()) return;
      first_waits_ = true;
      changed_.wait(lock);
      first_waits_ = false;
    }
  }

  // Takes every job queued at once, so that the threads meet once a batch, not once a job.
  void work() {
    std::vector<Job> taken;
    std::unique_lock lock(mutex_);
    while (queued_ > 0 || !closing_) {
      if (queued_ < batch && !closing_) {
        worker_waits_ = true;
        changed_.wait(lock, [&] { return queued_ >= batch || closing_; });
        worker_waits_ = false;
        continue;
      }
      for (; queued_ > 0; --queued_, first_ = (first_ + 1) % most_jobs) {
        taken.push_back(std::move(jobs_[first_]));
      }
      if (first_waits_) changed_.notify_all();
      lock.unlock();
      for (Job& job : taken) finish_(job);
      lock.lock();
      for (Job& job : taken) finished_.push_back(std::move(job));
      taken.clear();
    }
    all_finished_ = true;
    changed_.notify_all();
  }

  std::function<void(Job&)> finish_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // A ring: the queue's nodes are not made by one thread and freed by the other.
  std::vector<Job> jobs_ = std::vector<Job>(most_jobs);
  std::size_t first_ = 0, queued_ = 0;
  std::vector<Job> finished_, spare_;
  const std::function<void()>* request_ = nullptr;
  bool closing_ = false, all_finished_ = false, worker_waits_ = false, first_waits_ = false;
  std::thread worker_;
};

}  // namespace boardvue::chxtool
