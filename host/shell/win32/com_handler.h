// A WebView2 callback interface implemented by a lambda, reference-counted as COM wants.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace lucidra::shell::win32 {

// `Interface` has one method besides IUnknown's, Invoke(Args...), which calls `function`.
template <class Interface, const IID& kIid, class... Args>
class Handler final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;
  explicit Handler(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  Function function_;
  std::atomic<ULONG> references_{1};
};

// An owning COM pointer: releases on destruction, never copies without AddRef.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : p_(other.p_) { if (p_) p_->AddRef(); }
  ComPtr& operator=(ComPtr other) { std::swap(p_, other.p_); return *this; }
  ~ComPtr() { if (p_) p_->Release(); }
  // Takes a reference the caller already owns.
  static ComPtr adopt(T* p) { ComPtr c; c.p_ = p; return c; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** put() { *this = ComPtr(); return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace lucidra::shell::win32
