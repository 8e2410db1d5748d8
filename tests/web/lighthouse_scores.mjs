// One Lighthouse run, pinned by package-lock.json, in a fresh context of the installed
// Chromium: the four category scores and every audit that cost a point. The browser tests
// check the categories that do not depend on how fast this machine is; the web benchmark
// reports performance, which Lighthouse scores from the main thread's tasks as measured.
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";

export const categories = ["performance", "accessibility", "best-practices", "seo"];
export const presets = [["mobile", undefined], ["desktop", desktopConfig]];

export async function lighthouseScores(browser, url, config) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const { lhr } = await lighthouse(url, { onlyCategories: categories, logLevel: "error",
                                          output: "json" }, config, page);
  // A context closed while its service worker still installs has taken Chromium down here.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  const scores = Object.fromEntries(categories.map((name) => [name, Math.round(lhr.categories[name].score * 100)]));
  const failing = Object.values(lhr.audits)
    .filter((audit) => audit.score !== null && audit.score < 1 &&
                       !["informative", "notApplicable", "manual"].includes(audit.scoreDisplayMode))
    .map((audit) => `${audit.id} ${audit.score} ${audit.displayValue ?? ""}`).join("; ");
  return { scores, failing };
}
