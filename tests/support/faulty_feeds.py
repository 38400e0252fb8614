"""Writes seeded feeds, RSS 2.0 and Atom 1.0, that mix faults which real feeds carry into ordinary ones, and beside
each what feedparser reads of it.

usage: faulty_feeds.py SEED COUNT DIRECTORY

Writes DIRECTORY/NNNN.xml and DIRECTORY/NNNN.txt: the title of the feed, then a line for each item or entry with its
title and its link joined by a TAB. A NUL, which feedparser keeps, is left out of what it reads, as XML cannot carry
one.

The faults: a "<" or "&" that starts no markup in a title; a NUL in a title; raw HTML (<br>, <img>, an unclosed <p>) in
descriptions; a server's warning after the root; a second document after the first; and text in windows-1252 under a
declaration of UTF-8.
"""

import os
import random
import sys

import feedparser

WORDS = ["harbour", "rope", "tide", "gull", "quay", "net", "sail", "storm", "keel", "mast", "anchor", "buoy"]
LOOSE_MARKUP = ["1 < 2 & 3", "a <- b", "x <3 y", "fish & chips", "<< more", "5 <= 6"]
CP1252_WORDS = ["café", "“quoted”", "naïve – yes", "€5", "it’s", "crème brûlée"]
UTF8_WORDS = ["café", "Zoë", "✓ done", "日本", "🌊"]
WARNING = ("\n<br />\n<b>Warning</b>:  mysql_connect(): Too many connections in <b>/var/www/feed.php</b> "
           "on line <b>12</b><br />\n")
# What a script or cache writes after a whole feed. A later channel with a title of its own, feedparser lets replace
# the first one's.
SECOND_DOCUMENTS = ["<?xml version=\"1.0\"?><error>quota exceeded</error>", "<html><body>Not Found</body></html>",
                    "<rss version=\"2.0\"/>"]
FAULTS = ["loose", "nul", "html", "warning", "second", "cp1252"]


def title(rng, faults, words):
    parts = [rng.choice(WORDS) for _ in range(rng.randint(1, 3))]
    if "loose" in faults and rng.random() < 0.5:
        parts.insert(rng.randint(0, len(parts)), rng.choice(LOOSE_MARKUP))
    if rng.random() < 0.4:
        parts.insert(rng.randint(0, len(parts)), rng.choice(words))
    text = " ".join(parts)
    if "nul" in faults and rng.random() < 0.5:
        at = rng.randint(1, len(text) - 1)
        text = text[:at] + "\0" + text[at:]
    return text


def description(rng, faults):
    text = " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6)))
    if "html" not in faults:
        return text.replace("<", "&lt;")
    raw = [f"{text}<br>more", f"<p>{text}<p>second", f"<img src=\"http://example.org/i.png\">{text}",
           f"{text}<br/>and<br>again", f"<b>{text}</b><p>open"]
    return rng.choice(raw)


def feed(rng, number):
    faults = set(rng.sample(FAULTS, rng.randint(1, 3)))
    words = CP1252_WORDS if "cp1252" in faults else UTF8_WORDS
    is_atom = rng.random() < 0.5
    base = f"http://example.org/{number}"
    items = [(title(rng, faults, words), f"{base}/{n}", description(rng, faults)) for n in range(rng.randint(1, 6))]
    channel_title = title(rng, faults, words)
    if is_atom:
        entries = "".join(f"<entry><title>{t}</title><link href=\"{link}\"/><id>{link}</id>"
                          f"<updated>2024-03-07T14:05:00Z</updated><summary type=\"html\">{d}</summary></entry>\n"
                          for t, link, d in items)
        text = (f"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">"
                f"<title>{channel_title}</title><link href=\"{base}\"/><id>{base}</id>"
                f"<updated>2024-03-07T14:05:00Z</updated>\n{entries}</feed>")
    else:
        entries = "".join(f"<item><title>{t}</title><link>{link}</link><description>{d}</description></item>\n"
                          for t, link, d in items)
        text = (f"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                f"<title>{channel_title}</title><link>{base}</link><description>d</description>\n{entries}"
                f"</channel></rss>")
    if "warning" in faults:
        text += WARNING
    if "second" in faults:
        text += "\n" + rng.choice(SECOND_DOCUMENTS)
    return text.encode("cp1252" if "cp1252" in faults else "utf-8")


def reading(data):
    parsed = feedparser.parse(data)
    lines = [parsed.feed.get("title", "")]
    lines += [entry.get("title", "") + "\t" + entry.get("link", "") for entry in parsed.entries]
    return "".join(line.replace("\0", "") + "\n" for line in lines)


def main():
    seed, count, directory = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    for number in range(count):
        data = feed(rng, number)
        path = os.path.join(directory, f"{number:04}")
        with open(path + ".xml", "wb") as out:
            out.write(data)
        with open(path + ".txt", "w", encoding="utf-8") as out:
            out.write(reading(data))


if __name__ == "__main__":
    main()
