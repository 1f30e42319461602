<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>tallybook::THoverTips</name>
    <message>
        <location filename="../notes/hover_tips.cpp" line="72"/>
        <source>古い答え: %1 が変わった後、まだ計算していません</source>
        <translation>Stale answer: not calculated again since %1 changed</translation>
    </message>
    <message>
        <location filename="../notes/hover_tips.cpp" line="71"/>
        <source>古い答え: 今計算すると答えが変わります</source>
        <translation>Stale answer: calculated now, it would answer otherwise</translation>
    </message>
    <message>
        <location filename="../notes/hover_tips.cpp" line="77"/>
        <source>この部分は読まれていません</source>
        <translation>This part was not read</translation>
    </message>
</context>
<context>
    <name>tallybook::TInfoForm</name>
    <message>
        <location filename="../window/info_form.cpp" line="112"/>
        <source>Version, links and the system&apos;s figures; any key closes it</source>
        <translation>Version, links and the system&apos;s figures; any key closes it</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="114"/>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="115"/>
        <source>Panel holding every item of the window</source>
        <translation>Panel holding every item of the window</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="116"/>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="117"/>
        <source>The application&apos;s icon</source>
        <translation>The application&apos;s icon</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="118"/>
        <source>Product title</source>
        <translation>Product title</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="120"/>
        <source>Program file; Enter shows its properties</source>
        <translation>Program file; Enter shows its properties</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="121"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="122"/>
        <source>Build environment</source>
        <translation>Build environment</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="123"/>
        <source>Acknowledgements</source>
        <translation>Acknowledgements</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="124"/>
        <source>Link: Enter opens the home page</source>
        <translation>Link: Enter opens the home page</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="126"/>
        <source>Link: Enter searches the web for the credited person</source>
        <translation>Link: Enter searches the web for the credited person</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="128"/>
        <source>Link: Enter starts a mail</source>
        <translation>Link: Enter starts a mail</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="130"/>
        <source>Link: Enter opens the program&apos;s folder</source>
        <translation>Link: Enter opens the program&apos;s folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="132"/>
        <source>Link: Enter puts a launcher on the desktop</source>
        <translation>Link: Enter puts a launcher on the desktop</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="134"/>
        <source>Link: Enter puts a launcher into autostart</source>
        <translation>Link: Enter puts a launcher into autostart</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="136"/>
        <source>Link: Enter opens the autostart folder</source>
        <translation>Link: Enter opens the autostart folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="138"/>
        <source>Link: Enter puts a launcher into the applications folder</source>
        <translation>Link: Enter puts a launcher into the applications folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="141"/>
        <source>Link: Enter opens the applications folder</source>
        <translation>Link: Enter opens the applications folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="143"/>
        <source>Heading of the system figures</source>
        <translation>Heading of the system figures</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="144"/>
        <source>Operating system</source>
        <translation>Operating system</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="145"/>
        <source>Physical memory, free and total</source>
        <translation>Physical memory, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="146"/>
        <source>Paging file, free and total</source>
        <translation>Paging file, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="147"/>
        <source>Virtual memory, free and total</source>
        <translation>Virtual memory, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="149"/>
        <source>Heading of the process figures</source>
        <translation>Heading of the process figures</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="151"/>
        <source>This program&apos;s memory, now and at its peak</source>
        <translation>This program&apos;s memory, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="153"/>
        <source>This program&apos;s page faults</source>
        <translation>This program&apos;s page faults</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="155"/>
        <source>This program&apos;s paging-file use, now and at its peak</source>
        <translation>This program&apos;s paging-file use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="158"/>
        <source>Paged pool use, now and at its peak</source>
        <translation>Paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="160"/>
        <source>Non-paged pool use, now and at its peak</source>
        <translation>Non-paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="162"/>
        <source>Processor times and running time</source>
        <translation>Processor times and running time</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="163"/>
        <source>Where the worksheet is</source>
        <translation>Where the worksheet is</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="164"/>
        <source>Where the predefinitions are</source>
        <translation>Where the predefinitions are</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="166"/>
        <source>Where copies of unsaved worksheets go</source>
        <translation>Where copies of unsaved worksheets go</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="246"/>
        <source>Open Folder This Program Installed</source>
        <translation>Open Folder This Program Installed</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="249"/>
        <source>Create Shortcut on &quot;Desktop&quot;</source>
        <translation>Create Shortcut on &quot;Desktop&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="251"/>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="255"/>
        <source>Create Shortcut into &quot;Startup&quot;</source>
        <translation>Create Shortcut into &quot;Startup&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="258"/>
        <location filename="../window/info_form.cpp" line="263"/>
        <source>(Open)</source>
        <translation>(Open)</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="261"/>
        <source>Create Shortcut into &quot;SendTo&quot;</source>
        <translation>Create Shortcut into &quot;SendTo&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="266"/>
        <source>Process Information</source>
        <translation>Process Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="278"/>
        <source> (portable copy)</source>
        <translation> (portable copy)</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="281"/>
        <source>Worksheet: </source>
        <translation>Worksheet: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="282"/>
        <source>Predefinitions: </source>
        <translation>Predefinitions: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="284"/>
        <source>Recovery copies: </source>
        <translation>Recovery copies: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="388"/>
        <source>Free Physical Memory:%1; Total:%2</source>
        <translation>Free Physical Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="390"/>
        <source>Free Paging File:%1; Total:%2</source>
        <translation>Free Paging File:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="392"/>
        <source>Free Virtual Memory:%1; Total:%2</source>
        <translation>Free Virtual Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="394"/>
        <source>Memory Usage:%1; Peak:%2</source>
        <translation>Memory Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="399"/>
        <source>Page Fault:</source>
        <translation>Page Fault:</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="402"/>
        <source>Pagefile Usage:%1; Peak:%2</source>
        <translation>Pagefile Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="403"/>
        <source>Paged Pool Usage:%1; Peak:%2</source>
        <translation>Paged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="405"/>
        <source>NonPaged Pool Usage:%1; Peak:%2</source>
        <translation>NonPaged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="408"/>
        <source>Kernel:%1; User:%2; Process:%3</source>
        <translation>Kernel:%1; User:%2; Process:%3</translation>
    </message>
</context>
<context>
    <name>tallybook::TLivePreview</name>
    <message>
        <location filename="../notes/live_preview.cpp" line="223"/>
        <location filename="../notes/live_preview.cpp" line="225"/>
        <source>答えの予告</source>
        <translation>Answer preview</translation>
    </message>
    <message>
        <location filename="../notes/live_preview.cpp" line="224"/>
        <location filename="../notes/live_preview.cpp" line="226"/>
        <source>編集中の行で ENTER を押すと書かれる答え</source>
        <translation>The answer ENTER would write on the line being edited</translation>
    </message>
    <message>
        <location filename="../notes/live_preview.cpp" line="304"/>
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
    <message>
        <location filename="../notes/live_preview.cpp" line="305"/>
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
        <location filename="../window/enter_command.cpp" line="68"/>
        <source>SHIFT+ENTERで空行追加</source>
        <translation>SHIFT+ENTER inserts an empty line</translation>
    </message>
    <message>
        <location filename="../window/enter_command.cpp" line="70"/>
        <source>CTRL+ENTERで計算のみ</source>
        <translation>CTRL+ENTER only calculates</translation>
    </message>
    <message>
        <location filename="../window/enter_command.cpp" line="72"/>
        <source>ALT+ENTERで全行計算</source>
        <translation>ALT+ENTER calculates every line</translation>
    </message>
    <message>
        <location filename="../window/enter_command.cpp" line="73"/>
        <source>ENTERで計算して次行に移動</source>
        <translation>ENTER calculates and moves to the next line</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="146"/>
        <location filename="../window/widget_descriptions.cpp" line="35"/>
        <source>その他</source>
        <translation>More</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="148"/>
        <source>バージョン...</source>
        <translation>Version...</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="22"/>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="31"/>
        <source>計算ノート</source>
        <translation>Calculation notebook</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="32"/>
        <source>ワークシートの各行を計算して答えを行末に書く</source>
        <translation>Calculates each line of the worksheet and writes its answer at the line&apos;s end</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="33"/>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="34"/>
        <source>F10 または Alt+↓ で開く</source>
        <translation>Opens with F10 or Alt+Down</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="36"/>
        <source>バージョン情報の窓を開く項目</source>
        <translation>Item that opens the version information window</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="37"/>
        <source>検索バー</source>
        <translation>Search bar</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="38"/>
        <source>検索ボックスを収める帯</source>
        <translation>Band holding the search box</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="39"/>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="40"/>
        <source>正規表現で検索。Enter か F3 で次を探し、Esc でワークシートに戻る</source>
        <translation>Regular-expression search: Enter or F3 finds the next match, Esc returns to the worksheet</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="42"/>
        <source>ワークシート</source>
        <translation>Worksheet</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="43"/>
        <source>Enter で行を計算して次行へ、Ctrl+Enter で計算のみ、Alt+Enter で全行計算</source>
        <translation>Enter calculates the line and moves down, Ctrl+Enter only calculates, Alt+Enter calculates every line</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="45"/>
        <source>区切り</source>
        <translation>Splitter</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="46"/>
        <source>ワークシートとペインの高さを分ける</source>
        <translation>Divides the height between the worksheet and the panes</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="47"/>
        <source>ペイン</source>
        <translation>Panes</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="48"/>
        <source>結果、変数、関数、定義済の四つのタブ</source>
        <translation>Four tabs: result, variables, functions, predefined</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="23"/>
        <source>最後に計算した行</source>
        <translation>The last calculated line</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="27"/>
        <source>変数</source>
        <translation>Variables</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="28"/>
        <source>変数の一覧</source>
        <translation>List of the variables</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="32"/>
        <source>関数</source>
        <translation>Functions</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="33"/>
        <source>ユーザー関数の一覧</source>
        <translation>List of the user functions</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="37"/>
        <source>定義済</source>
        <translation>Predefined</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="38"/>
        <source>起動時に読んだ定義済ファイル</source>
        <translation>The predefinitions file read at start-up</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="24"/>
        <source>結果ペイン</source>
        <translation>Result pane</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="25"/>
        <source>最後に計算した行の読んだ式、残り、答え</source>
        <translation>The last calculated line: the text read, the text left over, the answer</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="29"/>
        <source>変数ペイン</source>
        <translation>Variables pane</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="30"/>
        <source>変数とその値の一覧</source>
        <translation>The variables and their values</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="34"/>
        <source>関数ペイン</source>
        <translation>Functions pane</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="35"/>
        <source>ユーザー関数の定義の一覧</source>
        <translation>The definitions of the user functions</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="39"/>
        <source>定義済ペイン</source>
        <translation>Predefined pane</translation>
    </message>
    <message>
        <location filename="../window/panes.cpp" line="40"/>
        <source>定義済ファイルの行と答え。書き換えできない</source>
        <translation>The predefinitions file&apos;s lines and answers; they cannot be overwritten</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="49"/>
        <source>左のタブへ</source>
        <translation>Tabs to the left</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="50"/>
        <source>隠れた左のタブを見せる</source>
        <translation>Shows the hidden tabs on the left</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="51"/>
        <source>右のタブへ</source>
        <translation>Tabs to the right</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="52"/>
        <source>隠れた右のタブを見せる</source>
        <translation>Shows the hidden tabs on the right</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="53"/>
        <source>余白</source>
        <translation>Spacer</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="54"/>
        <source>状態バーの上の空き</source>
        <translation>The gap above the status bar</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="55"/>
        <source>状態バー</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="56"/>
        <source>キーのヒントと検索の誤りを表示</source>
        <translation>Shows key hints and search errors</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="57"/>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="58"/>
        <source>キーのヒントまたは検索の誤り</source>
        <translation>A key hint or a search error</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="82"/>
        <source>ペインを選ぶタブ</source>
        <translation>Tabs that choose the pane</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="85"/>
        <source>検索バーの続き</source>
        <translation>More of the search bar</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="87"/>
        <source>帯に収まらない部分を見せる</source>
        <translation>Shows what does not fit into the band</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="94"/>
        <source>大きさのつまみ</source>
        <translation>Size grip</translation>
    </message>
    <message>
        <location filename="../window/widget_descriptions.cpp" line="96"/>
        <source>窓の大きさを変える</source>
        <translation>Resizes the window</translation>
    </message>
    <message>
        <location filename="../window/startup_files.cpp" line="56"/>
        <source>起動時に読めなかったワークシート %1 は上書きしません</source>
        <translation>The worksheet %1, which could not be read at start-up, is not overwritten</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="307"/>
        <location filename="../window/main_form.cpp" line="513"/>
        <source>%1 を別の窓で開けませんでした</source>
        <translation>%1 could not be opened in a window of its own</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="415"/>
        <source>%1 がなくなっていたため、元の場所に書き直しました</source>
        <translation>%1 had gone and was written again where it was</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="436"/>
        <location filename="../window/main_form.cpp" line="449"/>
        <source>
編集内容は標準エラー出力に書き出します</source>
        <translation>
The edits go to standard error</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="440"/>
        <location filename="../window/main_form.cpp" line="447"/>
        <source>
編集内容は %1 に保存しました</source>
        <translation>
The edits were saved to %1</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="444"/>
        <source>
編集内容の控えも書けませんでした: </source>
        <translation>
No copy of the edits could be written either: </translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="472"/>
        <source>%1 が他のプログラムで変更されたため、読み込み直しました</source>
        <translation>%1 was changed by another program and was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="488"/>
        <source>%1 は上書きしていません。Ctrl+Sで選び直せます</source>
        <translation>%1 was not overwritten. Ctrl+S lets you choose again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="494"/>
        <source>%1 を編集内容で上書きしました</source>
        <translation>%1 was overwritten with the edits</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="502"/>
        <source>%1 はこのワークシートです。別の名前を選んでください</source>
        <translation>%1 is this worksheet. Please choose another name</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="521"/>
        <source>編集内容を %1 に保存し、%2 を読み込み直しました</source>
        <translation>The edits were saved as %1, and %2 was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="523"/>
        <source>%1 を読み込み直しました</source>
        <translation>%1 was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="562"/>
        <source>保存できないため、ウィンドウを閉じません</source>
        <translation>The window stays open, as the worksheet cannot be saved</translation>
    </message>
</context>
<context>
    <name>tallybook::TSaveConflict</name>
    <message>
        <location filename="../session/save_conflict.cpp" line="25"/>
        <source>%1 は他のプログラムで変更されました。編集中の内容では上書きしていません</source>
        <translation>%1 was changed by another program. It was not overwritten with the edits</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="30"/>
        <source>
編集内容の控えは書けませんでした</source>
        <translation>
No copy of the edits could be written</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="33"/>
        <source>
編集内容は %1 に保存しました</source>
        <translation>
The edits were saved to %1</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="44"/>
        <source>ファイルを読み込み直す</source>
        <translation>Read the file again</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="47"/>
        <source>編集内容で上書き</source>
        <translation>Overwrite with the edits</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="50"/>
        <source>別名で保存...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="53"/>
        <source>後で決める</source>
        <translation>Decide later</translation>
    </message>
    <message>
        <location filename="../session/save_conflict.cpp" line="64"/>
        <source>別名で保存</source>
        <translation>Save As</translation>
    </message>
</context>
<context>
    <name>tallybook::TTypeAhead</name>
    <message>
        <location filename="../editor/type_ahead.cpp" line="38"/>
        <source>入力 %1 件は計算の後に反映</source>
        <translation>%1 typed, applied after the calculation</translation>
    </message>
</context>
</TS>
