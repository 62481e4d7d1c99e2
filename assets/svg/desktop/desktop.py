#!/usr/bin/env python3
"""Writes the desktop host's pictures beside itself: the quit message's panel and its two
buttons, the photo's "saved" and "not saved" signs, and the glyph sheet of the host's text font.

    python3 assets/svg/desktop/desktop.py

The pictures that carry words come in every language of WORDS: NAME.svg in English and
NAME_<language>.svg in the others (the host picks the player's), each in a font of Debian's that
covers its script (DejaVu Sans for the Latin and Cyrillic ones, Noto Sans CJK for Chinese,
Japanese and Korean: fonts-noto-cjk). A line too long for its picture is set smaller.

The panel and buttons follow the game's menu buttons (a rim, a darker crescent at the bottom, a
shadow of the rim colour below). The glyph sheet holds the printable ASCII and Latin-1
characters in a grid of CELL_W x CELL_H cells, 16 to a row, from U+0020: the host writes a
folder's name with it. Change the look here, run it, commit the SVGs.
"""
import os
import sys
import unicodedata
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))

from artlib import CREAM, OUTLINE, write  # noqa: E402

# The words of each language, short and warm: the quit message's question and the line under
# it, its two buttons, and the photo signs' titles (saved, not saved, no mail program).
WORDS = {
    "en": ("Leave the salon?", "Her look is kept for next time.", "Stay", "Leave", "Photo saved", "Photo not saved",
           "No mail program"),
    "es": ("¿Salir del salón?", "Su look se guarda para la próxima.", "Quedarme", "Salir", "Foto guardada",
           "Foto no guardada", "Sin programa de correo"),
    "fr": ("Quitter le salon ?", "Son look est gardé pour la prochaine fois.", "Rester", "Partir",
           "Photo enregistrée", "Photo non enregistrée", "Pas de messagerie"),
    "de": ("Salon verlassen?", "Ihr Look bleibt fürs nächste Mal.", "Bleiben", "Gehen", "Foto gespeichert",
           "Foto nicht gespeichert", "Kein Mailprogramm"),
    "pt": ("Sair do salão?", "O visual dela fica guardado para a próxima.", "Ficar", "Sair", "Foto salva",
           "Foto não salva", "Sem app de e-mail"),
    "it": ("Lasciare il salone?", "Il suo look resta per la prossima volta.", "Resta", "Esci", "Foto salvata",
           "Foto non salvata", "Nessun programma di posta"),
    "ru": ("Уйти из салона?", "Её образ сохранится до следующего раза.", "Остаться", "Уйти", "Фото сохранено",
           "Фото не сохранено", "Нет почтовой программы"),
    "zh-Hans": ("要离开沙龙吗？", "她的造型会保留到下次。", "留下", "离开", "照片已保存", "照片未保存", "没有邮件程序"),
    "ja": ("サロンを出ますか？", "彼女のおしゃれは次回まで残ります。", "残る", "出る", "写真を保存しました",
           "写真を保存できませんでした", "メールアプリがありません"),
    "ko": ("살롱을 나갈까요?", "그녀의 스타일은 다음에도 그대로예요.", "머물기", "나가기", "사진을 저장했어요",
           "사진을 저장하지 못했어요", "메일 앱이 없어요"),
}
# The font family that covers each language's script.
FAMILIES = {"zh-Hans": "Noto Sans CJK SC", "ja": "Noto Sans CJK JP", "ko": "Noto Sans CJK KR"}


def family(lang):
    return FAMILIES.get(lang, "DejaVu Sans")


def bold(lang):
    return f'font-family="{family(lang)}" font-weight="bold"'


def fitted(text, size, room, narrow=0.66):
    """The font size, at most `size`, at which `text` takes about `room` pixels or less: a wide
    (East Asian) character takes about one em, another `narrow` of one (about two thirds in
    bold, a little more than half in the regular weight)."""
    ems = sum(1.0 if unicodedata.east_asian_width(c) in "WF" else narrow for c in text)
    return min(size, int(room / ems)) if ems else size


def named(name, lang):
    return f"{name}.svg" if lang == "en" else f"{name}_{lang}.svg"


CELL_W, CELL_H, GLYPH_SIZE = 20, 34, 28   # the host's font reads these numbers too
COLUMNS = 16
FIRST_ROWS = [range(0x20, 0x80), range(0xA0, 0x100)]


def picture(name, width, height, body):
    write(os.path.join(HERE, name), f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                                    f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def panel(lang, question, kept):
    w, h = 560, 340
    return picture(named("desktop_quit_panel", lang), w, h,
                 f'  <rect x="4" y="10" width="{w - 8}" height="{h - 14}" rx="40" fill="{OUTLINE}" opacity="0.35"/>\n'
                 f'  <rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="40" fill="{CREAM}" stroke="{OUTLINE}" '
                 f'stroke-width="5"/>\n'
                 f'  <text x="{w / 2}" y="92" text-anchor="middle" {bold(lang)} '
                 f'font-size="{fitted(question, 42, w - 80)}" fill="{OUTLINE}">{escape(question)}</text>\n'
                 f'  <text x="{w / 2}" y="140" text-anchor="middle" font-family="{family(lang)}" '
                 f'font-size="{fitted(kept, 24, w - 60, 0.56)}" fill="#c95574">{escape(kept)}</text>\n')


def button(name, lang, label, base, shade, rim):
    w, h, r = 230, 92, 40
    body = (f'  <rect x="3" y="9" width="{w - 6}" height="{h - 12}" rx="{r}" fill="{rim}"/>\n'
            f'  <rect x="3" y="3" width="{w - 6}" height="{h - 12}" rx="{r}" fill="{shade}" stroke="{rim}" '
            f'stroke-width="4"/>\n'
            f'  <rect x="9" y="7" width="{w - 18}" height="{h - 30}" rx="{r - 6}" fill="{base}"/>\n'
            f'  <rect x="{r}" y="14" width="{w / 3}" height="8" rx="4" fill="#ffffff" opacity="0.55"/>\n'
            f'  <text x="{w / 2}" y="{h / 2 + 8}" text-anchor="middle" {bold(lang)} '
            f'font-size="{fitted(label, 34, w - 50)}" fill="#ffffff" '
            f'stroke="{rim}" stroke-width="5" stroke-linejoin="round" paint-order="stroke">{escape(label)}</text>\n')
    picture(named(name, lang), w, h, body)


def photo_sign(name, lang, w, h, disc, mark, title, title_y):
    """A plum sign with a white-rimmed disc on its left holding `mark`, and its title."""
    picture(named(name, lang), w, h,
          f'  <rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="30" fill="{OUTLINE}" opacity="0.92" '
          f'stroke="#ffffff" stroke-width="3"/>\n'
          f'  <circle cx="56" cy="{h / 2}" r="30" fill="{disc}" stroke="#ffffff" stroke-width="3"/>\n'
          f'{mark}'
          f'  <text x="104" y="{title_y}" {bold(lang)} font-size="{fitted(title, 30, w - 130)}" '
          f'fill="{CREAM}">{escape(title)}</text>\n')


def sign(lang, title):
    h = 112
    photo_sign("desktop_saved_sign", lang, 600, h, "#7fd3b5",
               f'  <path d="M41 {h / 2} l10 11 l20 -22" fill="none" stroke="#ffffff" stroke-width="7" '
               f'stroke-linecap="round" stroke-linejoin="round"/>\n', title, 46)


def unsaved_sign(lang, title):
    # Room below the title for two lines of the reason, which the host writes in its font.
    h = 148
    photo_sign("desktop_unsaved_sign", lang, 680, h, "#e8738f",
               f'  <path d="M56 {h / 2 - 17} v20" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>\n'
               f'  <circle cx="56" cy="{h / 2 + 16}" r="4.5" fill="#ffffff"/>\n', title, 44)


def nomail_sign(lang, title):
    # A gold disc with an envelope; below the title the host writes where the photo was saved.
    h = 148
    c = h / 2
    photo_sign("desktop_nomail_sign", lang, 680, h, "#f5c65b",
               f'  <rect x="40" y="{c - 11}" width="32" height="22" rx="3" fill="#ffffff"/>\n'
               f'  <path d="M41 {c - 10} l15 12 l15 -12" fill="none" stroke="#e0a83c" stroke-width="3" '
               f'stroke-linecap="round" stroke-linejoin="round"/>\n', title, 44)


def glyphs():
    chars = [chr(c) for rows in FIRST_ROWS for c in rows]
    rows = (len(chars) + COLUMNS - 1) // COLUMNS
    body = ''
    for i, ch in enumerate(chars):
        if not ch.isprintable() or ch == ' ':
            continue
        x = (i % COLUMNS) * CELL_W + CELL_W / 2
        y = (i // COLUMNS) * CELL_H + CELL_H * 0.74
        body += (f'  <text x="{x}" y="{y:.1f}" text-anchor="middle" font-family="DejaVu Sans Mono" '
                 f'font-weight="bold" font-size="{GLYPH_SIZE}" fill="#ffffff">{escape(ch)}</text>\n')
    picture("desktop_font.svg", COLUMNS * CELL_W, rows * CELL_H, body)


for lang, (question, kept, stay, leave, saved, unsaved, nomail) in WORDS.items():
    panel(lang, question, kept)
    button("desktop_stay", lang, stay, "#ee8aa2", "#e8738f", "#c95574")
    button("desktop_leave", lang, leave, "#7fd3b5", "#5fc4a0", "#3fa381")
    sign(lang, saved)
    unsaved_sign(lang, unsaved)
    nomail_sign(lang, nomail)
glyphs()
