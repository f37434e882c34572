// The frame of every hosted page: a small self-contained HTML document.

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// `body` is trusted markup; callers escape what they put into it.
export function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)} · Lucidra</title>
<style>
  body { font: 16px/1.5 system-ui, sans-serif; background: #030712; color: #f9fafb; margin: 0; }
  main { max-width: 36rem; margin: 4rem auto; padding: 0 1.5rem; }
  a { color: #60a5fa; }
  label { display: block; margin: 1rem 0 0.25rem; color: #d1d5db; }
  input { width: 100%; box-sizing: border-box; padding: 0.6rem; border-radius: 8px; border: 1px solid #4b5563; background: #1f2937; color: #fff; }
  button, .button { display: inline-block; margin-top: 1rem; padding: 0.6rem 1.2rem; border: 0; border-radius: 8px; background: #2563eb; color: #fff; font-size: 1rem; text-decoration: none; cursor: pointer; }
  table { border-collapse: collapse; width: 100%; }
  td, th { text-align: left; padding: 0.4rem 0.6rem; border-bottom: 1px solid #374151; }
  .note { color: #9ca3af; font-size: 0.9rem; }
</style>
</head>
<body>
<main>
${body}
<p class="note">Lucidra development service: nothing here is real.</p>
</main>
</body>
</html>
`;
}
