/*
 * Answers two questions about a file's embedded Authenticode signature: whether Windows trusts it,
 * and which certificate it names. verify_code_signature runs WinVerifyTrust and, on success, hands
 * the still open provider state to trusted_signer, which checks the chain and returns the signer's
 * subject. code_signer_subject reads the embedded message and looks up the certificate without
 * judging trust, so its answer says who is named, not that the signature holds. Both format the
 * name through subject_of, so their results have the same form.
 */
#include "platform/code_signature.h"

#include <windows.h>
// clang-format off
#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>
// clang-format on

#include <vector>

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

using Error = std::unexpected<std::string>;

// The texts are clauses about "it", the file, for use inside a longer message. The constants are
// signed HRESULTs, so they are cast to match the unsigned status; other codes get the system's own
// description.
std::string trust_error_text(DWORD status) {
  switch (status) {
    case static_cast<DWORD>(TRUST_E_NOSIGNATURE):
      return "it carries no signature";
    case static_cast<DWORD>(TRUST_E_BAD_DIGEST):
      return "it was changed after it was signed";
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
      return "its signer does not chain to a trusted root";
    case static_cast<DWORD>(CERT_E_EXPIRED):
      return "its signer's certificate has expired";
    case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
      return "its signer's certificate does not verify";
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
      return "its signer's certificate is not for signing code";
    default:
      return os_error_text(status);
  }
}

std::string subject_of(PCCERT_CONTEXT certificate) {
  CERT_NAME_BLOB* subject = &certificate->pCertInfo->Subject;
  // Called without a buffer it returns the length with the terminating null: "CN=A" gives 5, and
  // the resize below cuts the text to 4. Without that cut the null would end up inside the UTF-8
  // result.
  const DWORD length = CertNameToStrW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, nullptr, 0);
  std::wstring text(length, L'\0');
  CertNameToStrW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, text.data(), length);
  text.resize(length > 0 ? length - 1 : 0);
  return to_utf8(text);
}

// The signer's chain under the Authenticode policy again: some WinVerifyTrust implementations
// accept a chain that ends in an untrusted root, and on Windows this only repeats its verdict.
std::expected<std::string, std::string> trusted_signer(HANDLE state) {
  // The provider data and the signer belong to the state, so this must run before the caller
  // closes it. The returned subject is a copy and outlives it.
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  if (!signer || !signer->pChainContext || signer->pChainContext->cChain == 0 ||
      signer->pChainContext->rgpChain[0]->cElement == 0)
    return Error("its signer's certificate chain is missing");
  CERT_CHAIN_POLICY_PARA para{};
  para.cbSize = sizeof para;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // The return value only tells whether the policy could be checked at all; the verdict on the
  // chain is in status.dwError.
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, signer->pChainContext,
                                        &para, &status))
    return Error(os_error_text(GetLastError()));
  if (status.dwError != 0) return Error(trust_error_text(status.dwError));
  // Element 0 of a chain is the signer's own certificate; its issuers follow up to the root.
  return subject_of(signer->pChainContext->rgpChain[0]->rgpElement[0]->pCertContext);
}

}  // namespace

std::expected<std::string, std::string> verify_code_signature(const std::filesystem::path& file) {
  // file_info keeps a pointer into this string, so it has to live until the closing call below.
  const std::wstring path = file.wstring();
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // This value in place of a window tells WinVerifyTrust that there is no interactive user.
  const auto window = static_cast<HWND>(INVALID_HANDLE_VALUE);
  const LONG status = WinVerifyTrust(window, &action, &data);
  // The signer is read here, between the verifying and the closing call, because the state exists
  // only in between.
  std::expected<std::string, std::string> result =
      status == ERROR_SUCCESS ? trusted_signer(data.hWVTStateData)
                              : Error(trust_error_text(static_cast<DWORD>(status)));
  // The verifying call leaves its state in data.hWVTStateData, and the same structure must come
  // back to release it, also when verification failed.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(window, &action, &data);
  return result;
}

std::expected<std::optional<std::string>, std::string> code_signer_subject(
    const std::filesystem::path& file) {
  const std::wstring path = file.wstring();
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  // Only a signature embedded in the file is looked for. On success the store holds the
  // certificates carried with it and the message holds the signer's details; both are closed at
  // the end.
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(),
                        CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                        0, nullptr, nullptr, nullptr, &store, &message, nullptr)) {
    const DWORD error = GetLastError();
    // No match is an ordinary answer, an unsigned file, so callers can tell it from a file that
    // could not be read.
    if (error == static_cast<DWORD>(CRYPT_E_NO_MATCH)) return std::nullopt;
    return Error("cannot read the signature of " + to_utf8(path) + ": " + os_error_text(error));
  }
  // Stands as the result unless a certificate is found, so each failing step below just falls
  // through to the common clean-up.
  std::expected<std::optional<std::string>, std::string> result =
      Error("the signature of " + to_utf8(path) + " names no signer certificate");
  DWORD size = 0;
  if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
    // The size comes from the first call. The issuer and serial number blobs point into this
    // buffer, so it must outlive the search that uses them.
    std::vector<BYTE> buffer(size);
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
      const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
      // Issuer and serial number together identify a certificate, and the search compares just
      // these two fields. Index 0 above means that only the first signer is considered.
      CERT_INFO wanted{};
      wanted.Issuer = signer->Issuer;
      wanted.SerialNumber = signer->SerialNumber;
      if (PCCERT_CONTEXT certificate =
              CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                         CERT_FIND_SUBJECT_CERT, &wanted, nullptr)) {
        result = subject_of(certificate);
        CertFreeCertificateContext(certificate);
      }
    }
  }
  CryptMsgClose(message);
  CertCloseStore(store, 0);
  return result;
}

}  // namespace lucidra::platform
