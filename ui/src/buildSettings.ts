// Build settings, which CMake passes to Vite as VITE_* variables (the defaults serve the
// development service on loopback), and the fixed values every build shares.
const env = import.meta.env;

export const SERVICE_ORIGIN: string = env.VITE_LUCIDRA_SERVICE_ORIGIN || 'http://127.0.0.1:8787';
export const ACCOUNTS_ORIGIN: string = env.VITE_LUCIDRA_ACCOUNTS_ORIGIN || 'http://localhost:8787';
export const APP_VERSION: string = env.VITE_LUCIDRA_VERSION || '1.0.0';

export const STORAGE_KEY = 'lucidra-store';
export const GLOBAL_SHORTCUT = 'Ctrl+Shift+A';
