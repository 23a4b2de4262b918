#pragma once

namespace quorvel::testing {

// While one exists, every fsync of this program fails with `error` (EIO: the disk
// refused the data). Calls() counts the fsync calls made since it was made.
class FailingFsync {
public:
    explicit FailingFsync(int error);
    ~FailingFsync();
    FailingFsync(const FailingFsync&) = delete;
    FailingFsync& operator=(const FailingFsync&) = delete;

    int Calls() const;
};

} // namespace quorvel::testing
