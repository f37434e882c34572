/// <reference types="vitest/config" />
import { defineConfig } from 'vite';

// The host serves exactly index.html, one script, one style sheet and the icon from its packed
// asset set, so nothing may be inlined, split or preloaded by an inline helper.
export default defineConfig({
  base: '/',
  publicDir: false,
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
    target: 'es2022',
    reportCompressedSize: false,
    rollupOptions: {
      output: {
        // The one style sheet carries the page's name, like the script.
        assetFileNames: ({ names }) =>
          names.some((name) => name.endsWith('.css')) ? 'assets/index-[hash][extname]' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
