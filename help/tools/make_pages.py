#!/usr/bin/env python3
# Writes the help's pages (help/pages/*.htm) and their contents and index
# (help/pages/lantuo.qhp) from the skeletons of the windows (the help test writes
# them with ERP_HELP_SKELETON=<folder>: caption, menu path and controls of every
# registered window), the prose of page_prose.py, the plan of page_plan.py and the
# pictures of `lantuo_shots <folder>`. The build does not run it.
#
#   python3 help/tools/make_pages.py <skeleton folder> <screenshot folder>
import glob, html, os, re, shutil, sys
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
if len(sys.argv) != 3:
    sys.exit('usage: make_pages.py <skeleton folder> <screenshot folder>')
DUMP, SHOTDIR = sys.argv[1], sys.argv[2]
os.environ['ERP_HELP_ROOT'] = ROOT
os.environ['ERP_HELP_SKELETONS'] = DUMP
sys.path.insert(0, HERE)
from page_plan import PAGES, DOC_KEYS, QUERY_KEYS, LIST_KEYS, DLG_KEYS, FUND_KEYS, EXTRA_PAGES, SHOTS, START_PAGE, COND_USERS
from page_prose import W, MSGS
OUT = os.path.join(ROOT, 'help', 'pages')

def dump(cls):
    p = os.path.join(DUMP, cls + '.txt')
    d = {'labels': [], 'buttons': [], 'groups': [], 'caption': '', 'menu': '', 'bases': '', 'help': ''}
    if not os.path.exists(p): return None
    for line in open(p, encoding='utf-8'):
        line = line.rstrip('\n')
        if line.startswith('caption: '): d['caption'] = line[9:].strip()
        elif line.startswith('menu: '): d['menu'] = re.sub(r' \[\w+\]$', '', line[6:])
        elif line.startswith('bases: '): d['bases'] = line[7:]
        elif line.startswith('helppage: '): d['help'] = line[10:]
        elif line.startswith('label '):
            t = line.split(': ', 1)[1] if ': ' in line else ''
            d['labels'].append(t)
        elif line.startswith('group '): d['groups'].append(line.split(': ', 1)[1])
        elif line.startswith('button '):
            body = line.split(': ', 1)[1]
            name, _, tip = body.partition(' | ')
            d['buttons'].append((name.strip(), tip.strip()))
    return d

def clean(t):
    t = t.replace('&', '').strip()
    return t

def own_key(caption, tip):
    """A hint's "快捷键Alt+X" as the button really takes it: the letter of the
    caption's (&X), or no key when the caption has none."""
    m = re.search(r',?快捷键\[?Alt\+([A-Z])\]?', tip)
    if not m: return tip
    own = re.search(r'&([A-Za-z])', caption)
    if own and own.group(1).upper() == m.group(1): return tip
    if own: return tip.replace(m.group(0), ',快捷键Alt+' + own.group(1).upper())
    return tip.replace(m.group(0), '').rstrip(',')

def kind(d):
    b = d['bases']
    if 'TMDIBaseFund' in b or 'TFrmBaseOther' in b: return 'fund'
    if 'TMDIBaseBill' in b or 'TMDIBase ' in b: return 'doc'
    if 'TMDIBaseQuery' in b or 'TMDIBaseBillList' in b: return 'query'
    if 'TMDIBaseData' in b or 'TFrmMasterList' in b or 'TWageList' in b or 'TWorkCodeList' in b: return 'list'
    return 'dlg'

def esc(s): return html.escape(s, quote=True)

def shot_width(c, most=640):
    # Pictures wider than the page are shown smaller (the view does not scale them itself).
    import struct
    with open(os.path.join(SHOTDIR, c + '.png'), 'rb') as f:
        head = f.read(24)
    width = struct.unpack('>I', head[16:20])[0]
    return f' width="{most}"' if width > most else ''

# every quoted message must stand in the code
srcs = []
for dd in ['admin','finqueries','frame','funds','master','production','queries','stock','trade','wages']:
    for dp, _, fs in os.walk(os.path.join(ROOT, dd)):
        for f in fs:
            if f.endswith(('.cpp', '.h')): srcs.append(open(os.path.join(dp, f), encoding='utf-8').read())
CODE = '\n'.join(srcs)

page_of = {}
for f, title, group, intro, classes in PAGES + [(p[0], p[1], p[2], p[3], p[4]) for p in EXTRA_PAGES]:
    for c in classes: page_of[c] = f

def link_to(c, text=None):
    d = dump(c)
    t = text or (d['caption'] if d else c)
    return f'<a href="{page_of[c]}#{c}">{esc(t)}</a>'

def section(c, level=2):
    d = dump(c) or {'labels': [], 'buttons': [], 'groups': [], 'caption': c, 'menu': '', 'bases': '', 'help': ''}
    desc, result = W.get(c, ('', ''))
    if c not in W: print('NO PROSE', c)
    out = [f'<h{level} id="{c}">{esc(d["caption"])}</h{level}>']
    if d['menu']: out.append(f'<p class="menu">菜单：{esc(d["menu"])}</p>')
    if desc: out.append(f'<p>{desc}</p>')
    if c in SHOTS: out.append(f'<p class="shot"><img src="images/{c}.png" alt="{esc(d["caption"])}"{shot_width(c)}/></p>')
    labels = []
    for t in d['labels']:
        t = t.strip().rstrip(':：').strip()
        if not t or t in ('%', '…') or t.startswith('(') or len(t) > 30 or t in labels or t == d['caption']: continue
        if re.search(r'\d{4}-\d{2}-\d{2}|^\d+$', t): continue  # values of the sample set, not captions
        labels.append(t)
    groups = [g for g in d['groups'] if g]
    if labels or groups:
        out.append('<p class="fields"><b>栏目：</b>' + '、'.join(esc(x) for x in groups + labels) + '</p>')
    btns = [(clean(n), own_key(n, tip)) for n, tip in d['buttons'] if clean(n) and clean(n) not in ('…', '...')]
    seen = set(); rows = []
    for n, tip in btns:
        if n in seen: continue
        seen.add(n)
        rows.append(f'<tr><td>{esc(n)}</td><td>{esc(tip)}</td></tr>')
    if rows:
        out.append('<table class="buttons" border="1" cellspacing="0" cellpadding="3"><tr><th>按钮</th><th>作用</th></tr>' + ''.join(rows) + '</table>')
    k = kind(d) if d['bases'] else 'dlg'
    out.append({'doc': DOC_KEYS, 'fund': FUND_KEYS, 'query': QUERY_KEYS, 'list': LIST_KEYS, 'dlg': DLG_KEYS}[k])
    msgs = [m for m in MSGS.get(c, []) if m in CODE]
    for m in MSGS.get(c, []):
        if m not in CODE: print('NOT IN THE CODE', c, m)
    if msgs:
        out.append('<p><b>系统的提示：</b></p><ul class="msgs">' + ''.join(f'<li>“{esc(m)}”</li>' for m in msgs) + '</ul>')
    if result: out.append(f'<p class="result"><b>结果：</b>{result}</p>')
    return '\n'.join(out)

HEAD = '''<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"/><title>{title}</title><link rel="stylesheet" href="help.css"/></head>
<body>
<p class="nav"><a href="index.htm">首页</a>{crumb}</p>
<h1>{title}</h1>
'''
TAIL = '\n</body></html>\n'

def write(f, title, group, body):
    crumb = f' › {esc(group)}' if group else ''
    open(os.path.join(OUT, f), 'w', encoding='utf-8').write(HEAD.format(title=esc(title), crumb=crumb) + body + TAIL)

for f in os.listdir(OUT):
    if f.endswith(('.htm', '.html')): os.remove(os.path.join(OUT, f))

allpages = []
for f, title, group, intro, classes in PAGES:
    body = intro
    if len(classes) > 1:
        body += '<p class="toc">本页：' + '、'.join(f'<a href="#{c}">{esc((dump(c) or {"caption": c})["caption"])}</a>' for c in classes) + '</p>'
    body += '\n'.join(section(c) for c in classes)
    write(f, title, group, body)
    allpages.append((f, title, group, classes))
for f, title, group, intro, classes, body_fn in EXTRA_PAGES:
    body = intro + body_fn(dump, section, link_to, page_of)
    write(f, title, group, body)
    allpages.append((f, title, group, classes))
write('index.htm', '岚拓生产企业管理系统帮助', '', START_PAGE(link_to, page_of, allpages))

# images
os.makedirs(os.path.join(OUT, 'images'), exist_ok=True)
for c in SHOTS:
    shutil.copy(os.path.join(SHOTDIR, c + '.png'), os.path.join(OUT, 'images', c + '.png'))

# project file: contents by menu, index by window caption
GROUPS = ['入门', '系统', '资料', '进销存', '生产', '财务', '工固', '查帐', '辅助']
toc = ['<section title="岚拓生产企业管理系统帮助" ref="index.htm">']
for g in GROUPS:
    ps = [p for p in allpages if p[2] == g]
    if not ps: continue
    toc.append(f'  <section title="{esc(g)}" ref="{ps[0][0]}">')
    for f, title, group, classes in ps:
        toc.append(f'    <section title="{esc(title)}" ref="{f}"/>')
    toc.append('  </section>')
toc.append('</section>')
kw = ['<keyword name="主窗口" id="TFrmMain" ref="index.htm"/>',
      '<keyword name="登录" id="TFrmLogin" ref="index.htm#login"/>',
      '<keyword name="业务日期" id="TFrmSysDate" ref="index.htm#login"/>']
names = {}
for f, title, group, classes in allpages:
    for c in classes:
        d = dump(c)
        cap = d['caption'] if d else c
        name = cap
        if '--' in cap and d and d['menu']:  # a caption that follows the listed kind
            name = d['menu'].split(' → ')[-1]
        if cap in names or cap in ('查询条件', '选择条件'):
            ctx = '编辑' if c.endswith('Edit') else (COND_USERS.get(c) or [title])[0]
            name = f'{cap}（{ctx}）'
        names[cap] = 1
        kw.append(f'<keyword name="{esc(name)}" id="{c}" ref="{f}#{c}"/>')
        if d and d['menu']:
            item = d['menu'].split(' → ')[-1]
            if item != cap: kw.append(f'<keyword name="{esc(item)}" ref="{f}#{c}"/>')
qhp = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- The help's contents (by menu) and its index (every window by its caption,
     the window's class as the keyword's id: the program finds a window's page by it). -->
<QtHelpProject version="1.0">
  <namespace>lantuo.erp.help</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
{chr(10).join('      ' + t for t in toc)}
    </toc>
    <keywords>
{chr(10).join('      ' + k for k in kw)}
    </keywords>
    <files>
      <file>*.htm</file>
      <file>*.html</file>
      <file>help.css</file>
      <file>images/*.png</file>
    </files>
  </filterSection>
</QtHelpProject>
'''
open(os.path.join(OUT, 'lantuo.qhp'), 'w', encoding='utf-8').write(qhp)
placed = set(page_of)
for c, f in page_of.items():
    d = dump(c)
    if d and d['help'] and d['help'] != f: print('TOPIC', c, 'carries', d['help'], 'but stands on', f)
for p in glob.glob(DUMP + '/*.txt'):
    c = os.path.basename(p)[:-4]
    if c not in placed: print('UNPLACED', c, dump(c)['caption'])
print('pages', len(allpages) + 1)
