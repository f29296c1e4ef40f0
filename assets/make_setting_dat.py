#!/usr/bin/env python3
"""Writes the installed category list setting.dat (CP932, CR LF) in the form the category editor writes."""
import pathlib

CATEGORIES = [
    ("支出", "食費", ["朝食", "昼食", "夕食", "食料品", "外食", "飲み物", "お菓子"]),
    ("支出", "日用品", ["消耗品", "洗剤", "ティッシュ", "台所用品", "文房具"]),
    ("支出", "交通費", ["電車", "バス", "タクシー", "ガソリン", "駐車場", "高速道路"]),
    ("支出", "衣服・美容", ["衣類", "靴", "クリーニング", "美容院", "化粧品"]),
    ("支出", "交際費", ["飲み会", "プレゼント", "ご祝儀", "香典", "お土産"]),
    ("支出", "趣味・娯楽", ["書籍", "映画", "音楽", "旅行", "スポーツ", "ゲーム"]),
    ("支出", "医療・保険", ["病院", "薬", "歯科", "生命保険", "医療保険"]),
    ("支出", "住居費", ["家賃", "住宅ローン", "管理費", "修繕", "家具"]),
    ("支出", "水道光熱費", ["電気代", "ガス代", "水道代", "灯油"]),
    ("支出", "通信費", ["携帯電話", "インターネット", "固定電話", "郵便", "宅配便"]),
    ("収入", "給料", ["給与", "賞与", "副業", "臨時収入", "利息"]),
]
COLS = 20

lines = [f"{COLS},{len(CATEGORIES) + 1}"]
# The name column leaves room for the longest default name beside its 18-pixel picture.
lines += [f"cw {c},{96 if c == 1 else 87 if c == 10 else 64}" for c in range(COLS)]
header = ["支出/収入", "費目"] + [f"摘要{c - 1}" for c in range(2, COLS)]
rows = [header] + [[kind, name] + subs for kind, name, subs in CATEGORIES]
for r, row in enumerate(rows):
    for c, text in enumerate(row):
        if text:
            lines.append(f"{c},{r},{text}")
out = pathlib.Path(__file__).with_name("setting.dat")
out.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp932"))
