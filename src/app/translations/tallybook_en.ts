<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>tallybook::THoverTips</name>
    <message>
        <location filename="../hover_tips.cpp" line="70"/>
        <source>古い答え: %1 が変わった後、まだ計算していません</source>
        <translation>Stale answer: not calculated again since %1 changed</translation>
    </message>
    <message>
        <location filename="../notes/hover_tips.cpp" line="70"/>
        <source>古い答え: 今計算すると答えが変わります</source>
        <translation>Stale answer: calculated now, it would answer otherwise</translation>
    </message>
    <message>
        <location filename="../hover_tips.cpp" line="75"/>
        <source>この部分は読まれていません</source>
        <translation>This part was not read</translation>
    </message>
</context>
<context>
    <name>tallybook::TInfoForm</name>
    <message>
        <location filename="../info_form.cpp" line="112"/>
        <source>Version, links and the system&apos;s figures; any key closes it</source>
        <translation>Version, links and the system&apos;s figures; any key closes it</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="114"/>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="115"/>
        <source>Panel holding every item of the window</source>
        <translation>Panel holding every item of the window</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="116"/>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="117"/>
        <source>The application&apos;s icon</source>
        <translation>The application&apos;s icon</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="118"/>
        <source>Product title</source>
        <translation>Product title</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="120"/>
        <source>Program file; Enter shows its properties</source>
        <translation>Program file; Enter shows its properties</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="121"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="122"/>
        <source>Build environment</source>
        <translation>Build environment</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="123"/>
        <source>Acknowledgements</source>
        <translation>Acknowledgements</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="124"/>
        <source>Link: Enter opens the home page</source>
        <translation>Link: Enter opens the home page</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="126"/>
        <source>Link: Enter searches the web for the credited person</source>
        <translation>Link: Enter searches the web for the credited person</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="128"/>
        <source>Link: Enter starts a mail</source>
        <translation>Link: Enter starts a mail</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="130"/>
        <source>Link: Enter opens the program&apos;s folder</source>
        <translation>Link: Enter opens the program&apos;s folder</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="132"/>
        <source>Link: Enter puts a launcher on the desktop</source>
        <translation>Link: Enter puts a launcher on the desktop</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="134"/>
        <source>Link: Enter puts a launcher into autostart</source>
        <translation>Link: Enter puts a launcher into autostart</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="136"/>
        <source>Link: Enter opens the autostart folder</source>
        <translation>Link: Enter opens the autostart folder</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="138"/>
        <source>Link: Enter puts a launcher into the applications folder</source>
        <translation>Link: Enter puts a launcher into the applications folder</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="141"/>
        <source>Link: Enter opens the applications folder</source>
        <translation>Link: Enter opens the applications folder</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="142"/>
        <source>Heading of the system figures</source>
        <translation>Heading of the system figures</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="143"/>
        <source>Operating system</source>
        <translation>Operating system</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="144"/>
        <source>Physical memory, free and total</source>
        <translation>Physical memory, free and total</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="145"/>
        <source>Paging file, free and total</source>
        <translation>Paging file, free and total</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="146"/>
        <source>Virtual memory, free and total</source>
        <translation>Virtual memory, free and total</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="147"/>
        <source>Heading of the process figures</source>
        <translation>Heading of the process figures</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="149"/>
        <source>This program&apos;s memory, now and at its peak</source>
        <translation>This program&apos;s memory, now and at its peak</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="151"/>
        <source>This program&apos;s page faults</source>
        <translation>This program&apos;s page faults</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="153"/>
        <source>This program&apos;s paging-file use, now and at its peak</source>
        <translation>This program&apos;s paging-file use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="156"/>
        <source>Paged pool use, now and at its peak</source>
        <translation>Paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="158"/>
        <source>Non-paged pool use, now and at its peak</source>
        <translation>Non-paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="160"/>
        <source>Processor times and running time</source>
        <translation>Processor times and running time</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="161"/>
        <source>Where the worksheet is</source>
        <translation>Where the worksheet is</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="162"/>
        <source>Where the predefinitions are</source>
        <translation>Where the predefinitions are</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="164"/>
        <source>Where copies of unsaved worksheets go</source>
        <translation>Where copies of unsaved worksheets go</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="244"/>
        <source>Open Folder This Program Installed</source>
        <translation>Open Folder This Program Installed</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="247"/>
        <source>Create Shortcut on &quot;Desktop&quot;</source>
        <translation>Create Shortcut on &quot;Desktop&quot;</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="249"/>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="252"/>
        <source>Create Shortcut into &quot;Startup&quot;</source>
        <translation>Create Shortcut into &quot;Startup&quot;</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="255"/>
        <location filename="../info_form.cpp" line="260"/>
        <source>(Open)</source>
        <translation>(Open)</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="258"/>
        <source>Create Shortcut into &quot;SendTo&quot;</source>
        <translation>Create Shortcut into &quot;SendTo&quot;</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="263"/>
        <source>Process Information</source>
        <translation>Process Information</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="274"/>
        <source> (portable copy)</source>
        <translation> (portable copy)</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="277"/>
        <source>Worksheet: </source>
        <translation>Worksheet: </translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="278"/>
        <source>Predefinitions: </source>
        <translation>Predefinitions: </translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="280"/>
        <source>Recovery copies: </source>
        <translation>Recovery copies: </translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="386"/>
        <source>Free Physical Memory:%1; Total:%2</source>
        <translation>Free Physical Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="388"/>
        <source>Free Paging File:%1; Total:%2</source>
        <translation>Free Paging File:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="390"/>
        <source>Free Virtual Memory:%1; Total:%2</source>
        <translation>Free Virtual Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="392"/>
        <source>Memory Usage:%1; Peak:%2</source>
        <translation>Memory Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="397"/>
        <source>Page Fault:</source>
        <translation>Page Fault:</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="400"/>
        <source>Pagefile Usage:%1; Peak:%2</source>
        <translation>Pagefile Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="401"/>
        <source>Paged Pool Usage:%1; Peak:%2</source>
        <translation>Paged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="403"/>
        <source>NonPaged Pool Usage:%1; Peak:%2</source>
        <translation>NonPaged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../info_form.cpp" line="406"/>
        <source>Kernel:%1; User:%2; Process:%3</source>
        <translation>Kernel:%1; User:%2; Process:%3</translation>
    </message>
</context>
<context>
    <name>tallybook::TLivePreview</name>
    <message>
        <location filename="../live_preview.cpp" line="222"/>
        <location filename="../live_preview.cpp" line="224"/>
        <source>答えの予告</source>
        <translation>Answer preview</translation>
    </message>
    <message>
        <location filename="../live_preview.cpp" line="223"/>
        <location filename="../live_preview.cpp" line="225"/>
        <source>編集中の行で ENTER を押すと書かれる答え</source>
        <translation>The answer ENTER would write on the line being edited</translation>
    </message>
    <message>
        <location filename="../live_preview.cpp" line="303"/>
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
    <message>
        <location filename="../live_preview.cpp" line="304"/>
        <source>ENTERで ＝ %1</source>
        <translation>ENTER writes ＝ %1</translation>
    </message>
</context>
<context>
    <name>tallybook::TMainForm</name>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="59"/>
        <source>入力待ち</source>
        <translation>Typing waits</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="60"/>
        <source>計算の後に反映する入力の数</source>
        <translation>How many keys wait to be applied after the calculation</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="233"/>
        <source>SHIFT+ENTERで空行追加</source>
        <translation>SHIFT+ENTER inserts an empty line</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="234"/>
        <source>CTRL+ENTERで計算のみ</source>
        <translation>CTRL+ENTER only calculates</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="235"/>
        <source>ALT+ENTERで全行計算</source>
        <translation>ALT+ENTER calculates every line</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="236"/>
        <source>ENTERで計算して次行に移動</source>
        <translation>ENTER calculates and moves to the next line</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="166"/>
        <location filename="../main_form.cpp" line="313"/>
        <source>その他</source>
        <translation>More</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="315"/>
        <source>バージョン...</source>
        <translation>Version...</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="180"/>
        <location filename="../main_form.cpp" line="361"/>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="162"/>
        <source>計算ノート</source>
        <translation>Calculation notebook</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="163"/>
        <source>ワークシートの各行を計算して答えを行末に書く</source>
        <translation>Calculates each line of the worksheet and writes its answer at the line&apos;s end</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="164"/>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="165"/>
        <source>F10 または Alt+↓ で開く</source>
        <translation>Opens with F10 or Alt+Down</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="167"/>
        <source>バージョン情報の窓を開く項目</source>
        <translation>Item that opens the version information window</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="168"/>
        <source>検索バー</source>
        <translation>Search bar</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="169"/>
        <source>検索ボックスを収める帯</source>
        <translation>Band holding the search box</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="170"/>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="171"/>
        <source>正規表現で検索。Enter か F3 で次を探し、Esc でワークシートに戻る</source>
        <translation>Regular-expression search: Enter or F3 finds the next match, Esc returns to the worksheet</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="173"/>
        <source>ワークシート</source>
        <translation>Worksheet</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="174"/>
        <source>Enter で行を計算して次行へ、Ctrl+Enter で計算のみ、Alt+Enter で全行計算</source>
        <translation>Enter calculates the line and moves down, Ctrl+Enter only calculates, Alt+Enter calculates every line</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="176"/>
        <source>区切り</source>
        <translation>Splitter</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="177"/>
        <source>ワークシートとペインの高さを分ける</source>
        <translation>Divides the height between the worksheet and the panes</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="178"/>
        <source>ペイン</source>
        <translation>Panes</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="179"/>
        <source>結果、変数、関数、定義済の四つのタブ</source>
        <translation>Four tabs: result, variables, functions, predefined</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="181"/>
        <source>最後に計算した行</source>
        <translation>The last calculated line</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="182"/>
        <location filename="../main_form.cpp" line="362"/>
        <source>変数</source>
        <translation>Variables</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="183"/>
        <source>変数の一覧</source>
        <translation>List of the variables</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="184"/>
        <location filename="../main_form.cpp" line="363"/>
        <source>関数</source>
        <translation>Functions</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="185"/>
        <source>ユーザー関数の一覧</source>
        <translation>List of the user functions</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="186"/>
        <location filename="../main_form.cpp" line="364"/>
        <source>定義済</source>
        <translation>Predefined</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="187"/>
        <source>起動時に読んだ定義済ファイル</source>
        <translation>The predefinitions file read at start-up</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="188"/>
        <source>結果ペイン</source>
        <translation>Result pane</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="189"/>
        <source>最後に計算した行の読んだ式、残り、答え</source>
        <translation>The last calculated line: the text read, the text left over, the answer</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="190"/>
        <source>変数ペイン</source>
        <translation>Variables pane</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="191"/>
        <source>変数とその値の一覧</source>
        <translation>The variables and their values</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="192"/>
        <source>関数ペイン</source>
        <translation>Functions pane</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="193"/>
        <source>ユーザー関数の定義の一覧</source>
        <translation>The definitions of the user functions</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="194"/>
        <source>定義済ペイン</source>
        <translation>Predefined pane</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="195"/>
        <source>定義済ファイルの行と答え。書き換えできない</source>
        <translation>The predefinitions file&apos;s lines and answers; they cannot be overwritten</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="196"/>
        <source>左のタブへ</source>
        <translation>Tabs to the left</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="197"/>
        <source>隠れた左のタブを見せる</source>
        <translation>Shows the hidden tabs on the left</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="198"/>
        <source>右のタブへ</source>
        <translation>Tabs to the right</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="199"/>
        <source>隠れた右のタブを見せる</source>
        <translation>Shows the hidden tabs on the right</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="200"/>
        <source>余白</source>
        <translation>Spacer</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="201"/>
        <source>状態バーの上の空き</source>
        <translation>The gap above the status bar</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="202"/>
        <source>状態バー</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="203"/>
        <source>キーのヒントと検索の誤りを表示</source>
        <translation>Shows key hints and search errors</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="204"/>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="205"/>
        <source>キーのヒントまたは検索の誤り</source>
        <translation>A key hint or a search error</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="437"/>
        <source>ペインを選ぶタブ</source>
        <translation>Tabs that choose the pane</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="440"/>
        <source>検索バーの続き</source>
        <translation>More of the search bar</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="441"/>
        <source>帯に収まらない部分を見せる</source>
        <translation>Shows what does not fit into the band</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="448"/>
        <source>大きさのつまみ</source>
        <translation>Size grip</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="449"/>
        <source>窓の大きさを変える</source>
        <translation>Resizes the window</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="502"/>
        <source>起動時に読めなかったワークシート %1 は上書きしません</source>
        <translation>The worksheet %1, which could not be read at start-up, is not overwritten</translation>
    </message>
    <message>
        <source>プロセス %1 (%2) がこのワークシートを開いていて応答しないため、読み取り専用で開いています</source>
        <translation>Process %1 (%2) has this worksheet open and does not answer: it is open read-only here</translation>
    </message>
    <message>
        <source>一時ファイルの名前に通常のファイルでないものがあり、消していません:
%1</source>
        <translation>Not regular files but at the names of temporary files, so not removed:
%1</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="526"/>
        <source>%1 を別の窓で開けませんでした</source>
        <translation>%1 could not be opened in a window of its own</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="865"/>
        <source>
編集内容は %1 に保存しました</source>
        <translation>
The edits were saved to %1</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="869"/>
        <source>
編集内容の控えも書けませんでした: </source>
        <translation>
No copy of the edits could be written either: </translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="889"/>
        <source>保存できないため、ウィンドウを閉じません</source>
        <translation>The window stays open, as the worksheet cannot be saved</translation>
    </message>
</context>
<context>
    <name>tallybook::TTypeAhead</name>
    <message>
        <location filename="../editor/type_ahead.cpp" line="37"/>
        <source>入力 %1 件は計算の後に反映</source>
        <translation>%1 typed, applied after the calculation</translation>
    </message>
</context>
</TS>
