// Makes the wine prefix trust the development service's certificate authority, or the one in
// the PEM file given, as an administrator would add a company's own authority on Windows: the
// release host's certificate, or a test publisher's signature, is then checked by the system
// like any other. Only the tests do this; the program has no way to widen what it trusts.
//   trust_test_ca [authority.pem]
#include <windows.h>
// clang-format off
#include <wincrypt.h>
// clang-format on

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devservice_control.h"
#include "wine_check.h"

int main(int argc, char** argv) try {
  std::string pem;
  if (argc == 2) {
    std::ifstream in(windows_path(argv[1]), std::ios::binary);
    pem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    pem = devservice::control(L"GET", "/__control/ca");
  }
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                            nullptr, &size, nullptr, nullptr)) {
    std::printf("the CA certificate is not PEM\n");
    return 1;
  }
  std::vector<BYTE> der(size);
  CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                       der.data(), &size, nullptr, nullptr);
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                  CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  const bool added = root && CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  const DWORD error = GetLastError();
  if (root) CertCloseStore(root, 0);
  if (!added) {
    std::printf("the CA could not be added to the root store: %s\n",
                lucidra::platform::os_error_text(error).c_str());
    return 1;
  }
  std::printf("%s is trusted in this prefix\n", argc == 2 ? argv[1] : "the development CA");
  return 0;
} catch (const std::exception& e) {
  std::printf("%s\n", e.what());
  return 1;
}
