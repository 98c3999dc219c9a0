#pragma once
// A HANDLE of this layer points at a kernel object; CloseHandle deletes it.
namespace plat {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

}  // namespace plat
