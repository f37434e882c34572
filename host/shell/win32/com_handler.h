// The COM plumbing of the WebView2 backend: callback interfaces implemented by lambdas,
// reference-counted as COM wants, their subscription to events, and owning pointers.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "platform/windows/os_text.h"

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

// Subscribes `function` to an event through the source's add_ method, e.g.
// subscribe<NavigationStarting>(view, &ICoreWebView2::add_NavigationStarting, ...). The source
// keeps its own reference to the handler for its life.
template <class HandlerType, class Source, class Interface, class Function>
HRESULT subscribe(Source* source, HRESULT (STDMETHODCALLTYPE Source::*add)(Interface*, EventRegistrationToken*),
                  Function function) {
  auto* handler = new HandlerType(std::move(function));
  EventRegistrationToken token{};
  const HRESULT status = (source->*add)(handler, &token);
  handler->Release();
  return status;
}

// A text the engine allocated, in UTF-8, its first `at_most` UTF-16 units at most; frees it.
inline std::string take_text(LPWSTR text, std::size_t at_most = std::wstring_view::npos) {
  std::string out = text ? platform::to_utf8(std::wstring_view(text).substr(0, at_most)) : std::string();
  if (text) CoTaskMemFree(text);
  return out;
}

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
