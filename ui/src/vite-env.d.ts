/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_LUCIDRA_SERVICE_ORIGIN?: string;
  readonly VITE_LUCIDRA_ACCOUNTS_ORIGIN?: string;
  readonly VITE_LUCIDRA_VERSION?: string;
}
