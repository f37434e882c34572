// The plain public pages: account, pricing, help, terms, privacy and the subscription portal.
import { html, type Reply } from '../http/reply.ts';
import { PLANS, planTitle, type PlanName } from '../plans.ts';
import { escapeHtml, page } from './layout.ts';

function simple(title: string, body: string): () => Reply {
  return () => html(200, page(title, `<h1>${escapeHtml(title)}</h1>\n${body}`));
}

const planRows = (Object.keys(PLANS) as PlanName[])
  .map((plan) => `<tr><td>${planTitle(plan)}</td><td>${PLANS[plan].limit} simplifications a month</td></tr>`)
  .join('\n');

export const infoPages = {
  '/user': simple('Your account', '<p>Your profile, email address and connected devices would be managed here.</p>'),
  '/pricing': simple('Pricing', `<table>\n<tr><th>Plan</th><th>Includes</th></tr>\n${planRows}\n</table>\n<p>The Pro plan also unlocks every persona.</p>`),
  '/help': simple('Help', '<p>Copy text anywhere, press Ctrl+Shift+A, pick a persona and press Simplify.</p>'),
  '/terms': simple('Terms of service', '<p>These are placeholder terms for development.</p>'),
  '/privacy': simple('Privacy policy', '<p>Texts sent for simplification are not stored.</p>'),
  '/billing/portal': simple('Subscription portal', '<p>Change or cancel your subscription and update your payment details here.</p>'),
};
