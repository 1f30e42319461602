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
        <location filename="../window/info_form.cpp" line="114"/>
        <source>Version, links and the system&apos;s figures; any key closes it</source>
        <translation>Version, links and the system&apos;s figures; any key closes it</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="116"/>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="117"/>
        <source>Panel holding every item of the window</source>
        <translation>Panel holding every item of the window</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="118"/>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="119"/>
        <source>The application&apos;s icon</source>
        <translation>The application&apos;s icon</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="120"/>
        <source>Product title</source>
        <translation>Product title</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="122"/>
        <source>Program file; Enter shows its properties</source>
        <translation>Program file; Enter shows its properties</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="123"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="124"/>
        <source>Build environment</source>
        <translation>Build environment</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="125"/>
        <source>Acknowledgements</source>
        <translation>Acknowledgements</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="126"/>
        <source>Link: Enter opens the home page</source>
        <translation>Link: Enter opens the home page</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="128"/>
        <source>Link: Enter searches the web for the credited person</source>
        <translation>Link: Enter searches the web for the credited person</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="130"/>
        <source>Link: Enter starts a mail</source>
        <translation>Link: Enter starts a mail</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="132"/>
        <source>Link: Enter opens the program&apos;s folder</source>
        <translation>Link: Enter opens the program&apos;s folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="134"/>
        <source>Link: Enter puts a launcher on the desktop</source>
        <translation>Link: Enter puts a launcher on the desktop</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="136"/>
        <source>Link: Enter puts a launcher into autostart</source>
        <translation>Link: Enter puts a launcher into autostart</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="138"/>
        <source>Link: Enter opens the autostart folder</source>
        <translation>Link: Enter opens the autostart folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="140"/>
        <source>Link: Enter puts a launcher into the applications folder</source>
        <translation>Link: Enter puts a launcher into the applications folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="143"/>
        <source>Link: Enter opens the applications folder</source>
        <translation>Link: Enter opens the applications folder</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="145"/>
        <source>Heading of the system figures</source>
        <translation>Heading of the system figures</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="146"/>
        <source>Operating system</source>
        <translation>Operating system</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="147"/>
        <source>Physical memory, free and total</source>
        <translation>Physical memory, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="148"/>
        <source>Paging file, free and total</source>
        <translation>Paging file, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="149"/>
        <source>Virtual memory, free and total</source>
        <translation>Virtual memory, free and total</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="151"/>
        <source>Heading of the process figures</source>
        <translation>Heading of the process figures</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="153"/>
        <source>This program&apos;s memory, now and at its peak</source>
        <translation>This program&apos;s memory, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="155"/>
        <source>This program&apos;s page faults</source>
        <translation>This program&apos;s page faults</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="157"/>
        <source>This program&apos;s paging-file use, now and at its peak</source>
        <translation>This program&apos;s paging-file use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="160"/>
        <source>Paged pool use, now and at its peak</source>
        <translation>Paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="162"/>
        <source>Non-paged pool use, now and at its peak</source>
        <translation>Non-paged pool use, now and at its peak</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="164"/>
        <source>Processor times and running time</source>
        <translation>Processor times and running time</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="165"/>
        <source>Where the worksheet is</source>
        <translation>Where the worksheet is</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="166"/>
        <source>Where the predefinitions are</source>
        <translation>Where the predefinitions are</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="168"/>
        <source>Where copies of unsaved worksheets go</source>
        <translation>Where copies of unsaved worksheets go</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="248"/>
        <source>Open Folder This Program Installed</source>
        <translation>Open Folder This Program Installed</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="251"/>
        <source>Create Shortcut on &quot;Desktop&quot;</source>
        <translation>Create Shortcut on &quot;Desktop&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="253"/>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="257"/>
        <source>Create Shortcut into &quot;Startup&quot;</source>
        <translation>Create Shortcut into &quot;Startup&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="260"/>
        <location filename="../window/info_form.cpp" line="265"/>
        <source>(Open)</source>
        <translation>(Open)</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="263"/>
        <source>Create Shortcut into &quot;SendTo&quot;</source>
        <translation>Create Shortcut into &quot;SendTo&quot;</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="268"/>
        <source>Process Information</source>
        <translation>Process Information</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="280"/>
        <source> (portable copy)</source>
        <translation> (portable copy)</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="283"/>
        <source>Worksheet: </source>
        <translation>Worksheet: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="284"/>
        <source>Predefinitions: </source>
        <translation>Predefinitions: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="286"/>
        <source>Recovery copies: </source>
        <translation>Recovery copies: </translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="399"/>
        <source>Free Physical Memory:%1; Total:%2</source>
        <translation>Free Physical Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="401"/>
        <source>Free Paging File:%1; Total:%2</source>
        <translation>Free Paging File:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="403"/>
        <source>Free Virtual Memory:%1; Total:%2</source>
        <translation>Free Virtual Memory:%1; Total:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="405"/>
        <source>Memory Usage:%1; Peak:%2</source>
        <translation>Memory Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="410"/>
        <source>Page Fault:</source>
        <translation>Page Fault:</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="413"/>
        <source>Pagefile Usage:%1; Peak:%2</source>
        <translation>Pagefile Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="414"/>
        <source>Paged Pool Usage:%1; Peak:%2</source>
        <translation>Paged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="416"/>
        <source>NonPaged Pool Usage:%1; Peak:%2</source>
        <translation>NonPaged Pool Usage:%1; Peak:%2</translation>
    </message>
    <message>
        <location filename="../window/info_form.cpp" line="419"/>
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
        <location filename="../notes/live_preview.cpp" line="309"/>
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
    <message>
        <location filename="../notes/live_preview.cpp" line="310"/>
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
        <location filename="../window/widget_descriptions.cpp" line="35"/>
        <source>その他</source>
        <translation>More</translation>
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
        <location filename="../window/main_form.cpp" line="318"/>
        <source>定義ファイルを作れませんでした: %1</source>
        <translation>Could not write the predefinitions file: %1</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="377"/>
        <location filename="../window/main_form.cpp" line="586"/>
        <source>%1 を別の窓で開けませんでした</source>
        <translation>%1 could not be opened in a window of its own</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="488"/>
        <source>%1 がなくなっていたため、元の場所に書き直しました</source>
        <translation>%1 had gone and was written again where it was</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="509"/>
        <location filename="../window/main_form.cpp" line="522"/>
        <source>
編集内容は標準エラー出力に書き出します</source>
        <translation>
The edits go to standard error</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="513"/>
        <location filename="../window/main_form.cpp" line="520"/>
        <source>
編集内容は %1 に保存しました</source>
        <translation>
The edits were saved to %1</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="517"/>
        <source>
編集内容の控えも書けませんでした: </source>
        <translation>
No copy of the edits could be written either: </translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="545"/>
        <source>%1 が他のプログラムで変更されたため、読み込み直しました</source>
        <translation>%1 was changed by another program and was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="561"/>
        <source>%1 は上書きしていません。Ctrl+Sで選び直せます</source>
        <translation>%1 was not overwritten. Ctrl+S lets you choose again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="567"/>
        <source>%1 を編集内容で上書きしました</source>
        <translation>%1 was overwritten with the edits</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="575"/>
        <source>%1 はこのワークシートです。別の名前を選んでください</source>
        <translation>%1 is this worksheet. Please choose another name</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="594"/>
        <source>編集内容を %1 に保存し、%2 を読み込み直しました</source>
        <translation>The edits were saved as %1, and %2 was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="596"/>
        <source>%1 を読み込み直しました</source>
        <translation>%1 was read again</translation>
    </message>
    <message>
        <location filename="../window/main_form.cpp" line="635"/>
        <source>保存できないため、ウィンドウを閉じません</source>
        <translation>The window stays open, as the worksheet cannot be saved</translation>
    </message>
</context>
<context>
    <name>tallybook::TMainMenu</name>
    <message>
        <location filename="../window/main_menu.cpp" line="46"/>
        <source>今の文字コードと改行のまま (*.txt)</source>
        <translation>Encoding and line breaks as they are (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="47"/>
        <source>UTF-8、改行 LF (*.txt)</source>
        <translation>UTF-8, LF line breaks (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="49"/>
        <source>UTF-8、改行 CR LF (*.txt)</source>
        <translation>UTF-8, CR LF line breaks (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="51"/>
        <source>Shift-JIS、改行 CR LF (*.txt)</source>
        <translation>Shift-JIS, CR LF line breaks (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="53"/>
        <source>Shift-JIS、改行 LF (*.txt)</source>
        <translation>Shift-JIS, LF line breaks (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="61"/>
        <source>ワークシート (*.txt);;すべてのファイル (*)</source>
        <translation>Worksheets (*.txt);;All files (*)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="70"/>
        <source>ワークシート (*.txt)</source>
        <translation>Worksheets (*.txt)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="82"/>
        <source>エクスポート</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="84"/>
        <source>CSV、表計算ソフト用 (*.csv)</source>
        <translation>CSV, for spreadsheets (*.csv)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="85"/>
        <source>HTML、ウェブページ (*.html)</source>
        <translation>HTML, a web page (*.html)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="151"/>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="151"/>
        <source>ワークシートを開く、保存する、書き出す</source>
        <translation>Open, save and export worksheets</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="152"/>
        <source>新規(&amp;N)...</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="152"/>
        <source>新しいワークシートを別の窓で始める</source>
        <translation>Starts a new worksheet in a window of its own</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="155"/>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="155"/>
        <source>ワークシートを別の窓で開く</source>
        <translation>Opens a worksheet in a window of its own</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="159"/>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="160"/>
        <source>ワークシートを別の名前と文字コードで保存する</source>
        <translation>Saves the worksheet under another name and encoding</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="162"/>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="165"/>
        <source>最近開いたワークシート</source>
        <translation>The worksheets opened last</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="168"/>
        <source>エクスポート(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="169"/>
        <source>質問と答えの表を CSV か HTML に書き出す</source>
        <translation>Exports the questions and answers as CSV or HTML</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="170"/>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="170"/>
        <source>印刷する、または PDF に保存する</source>
        <translation>Prints, or saves as PDF</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="174"/>
        <source>終了(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="174"/>
        <source>保存してこの窓を閉じる</source>
        <translation>Saves and closes this window</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="179"/>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="179"/>
        <source>元に戻す、コピー、答えのコピー、検索</source>
        <translation>Undo, copy, copy the answer, find</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="180"/>
        <source>元に戻す(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="180"/>
        <source>最後の編集を取り消す</source>
        <translation>Undoes the last edit</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="182"/>
        <source>やり直し(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="182"/>
        <source>取り消した編集をやり直す</source>
        <translation>Redoes the undone edit</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="185"/>
        <source>切り取り(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="185"/>
        <source>選んだ文字を切り取る</source>
        <translation>Cuts the selected text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="187"/>
        <source>コピー(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="187"/>
        <source>選んだ文字をコピーする</source>
        <translation>Copies the selected text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="189"/>
        <source>答えをコピー(&amp;A)</source>
        <translation>Copy the &amp;Answer</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="190"/>
        <source>行の答えだけをコピーする。複数行を選べば答えを一行ずつ</source>
        <translation>Copies the line&apos;s answer alone; over several lines, one answer per line</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="193"/>
        <source>貼り付け(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="193"/>
        <source>コピーした文字を貼り付ける</source>
        <translation>Pastes the copied text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="196"/>
        <source>検索(&amp;F)	Ctrl+F</source>
        <translation>&amp;Find	Ctrl+F</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="196"/>
        <source>検索ボックスへ移る</source>
        <translation>Moves into the search box</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="201"/>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="201"/>
        <source>文字の大きさと、行の横に出す情報</source>
        <translation>Text size and what shows beside the lines</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="202"/>
        <source>文字を大きく(&amp;L)</source>
        <translation>&amp;Larger Text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="202"/>
        <source>ワークシートの文字を大きくする</source>
        <translation>Makes the worksheet&apos;s text larger</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="206"/>
        <source>文字を小さく(&amp;S)</source>
        <translation>&amp;Smaller Text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="207"/>
        <source>ワークシートの文字を小さくする</source>
        <translation>Makes the worksheet&apos;s text smaller</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="209"/>
        <source>文字を標準の大きさに(&amp;N)</source>
        <translation>&amp;Normal Text Size</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="210"/>
        <source>ワークシートの文字を標準の大きさに戻す</source>
        <translation>Gives the worksheet&apos;s text its normal size again</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="232"/>
        <source>プレビュー(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="232"/>
        <source>Enter で書く答えを行の後ろに薄く見せる</source>
        <translation>Shows faintly after the line the answer Enter would write</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="234"/>
        <source>補完(&amp;C)</source>
        <translation>&amp;Completion</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="234"/>
        <source>名前を二文字打つと候補を出す</source>
        <translation>Offers names after two letters</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="236"/>
        <source>注記(&amp;M)</source>
        <translation>&amp;Marks</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="236"/>
        <source>読まれなかった部分と古い答えの印、名前の上のヒント</source>
        <translation>Marks of unread text and stale answers, tips over names</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="239"/>
        <source>その他</source>
        <translation>More</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="239"/>
        <source>設定、定義ファイル、バージョン情報</source>
        <translation>Settings, the predefinitions file, version information</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="241"/>
        <source>設定(&amp;S)...</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="241"/>
        <source>保存の間隔や表示を変える</source>
        <translation>Changes the autosave delay, the view and more</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="244"/>
        <source>定義ファイルを開く(&amp;D)</source>
        <translation>Open the &amp;Predefinitions File</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="245"/>
        <source>定義ファイルを別の窓で開く。変更は次の起動から有効</source>
        <translation>Opens the predefinitions file in a window of its own; edits apply from the next start</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="248"/>
        <source>バージョン...</source>
        <translation>Version...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="248"/>
        <location filename="../window/main_menu.cpp" line="259"/>
        <source>バージョン情報の窓を開く</source>
        <translation>Opens the version information window</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="251"/>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="251"/>
        <source>キー操作と計算の書き方</source>
        <translation>The keys and how to write calculations</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="252"/>
        <source>キー操作(&amp;K)</source>
        <translation>&amp;Keys</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="252"/>
        <source>キーとその働きの一覧</source>
        <translation>The keys and what they do</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="255"/>
        <source>計算の書き方(&amp;L)</source>
        <translation>How to &amp;Calculate</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="255"/>
        <source>式、変数、関数の書き方</source>
        <translation>How to write expressions, variables and functions</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="258"/>
        <source>バージョン(&amp;V)...</source>
        <translation>&amp;Version...</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="292"/>
        <source>選んだ行には答えがありません</source>
        <translation>The selected lines have no answers</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="293"/>
        <source>この行には答えがありません</source>
        <translation>This line has no answer</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="299"/>
        <source>%1 行の答えをコピーしました</source>
        <translation>Copied the answers of %1 lines</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="300"/>
        <source>答えをコピーしました</source>
        <translation>Copied the answer</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="304"/>
        <source>新しいワークシート</source>
        <translation>New Worksheet</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="311"/>
        <source>ワークシートを開く</source>
        <translation>Open a worksheet</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="329"/>
        <source>（なし）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="335"/>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="343"/>
        <source>読み取り専用の窓はこのワークシートに保存できません</source>
        <translation>A read-only window cannot save to this worksheet</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="349"/>
        <source>%1 に保存しました</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="360"/>
        <source>%1 は別の窓で開いています。保存しませんでした</source>
        <translation>%1 is open in another window; not saved</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="369"/>
        <source>%1 に保存できませんでした: %2</source>
        <translation>Could not save to %1: %2</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="375"/>
        <source>%1 に保存しましたが、窓を開けませんでした</source>
        <translation>Saved to %1, but its window could not be opened</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="399"/>
        <source>式</source>
        <translation>Question</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="400"/>
        <source>答</source>
        <translation>Answer</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="401"/>
        <source>ja</source>
        <comment>the language of the exported page&apos;s own texts</comment>
        <translation>en</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="410"/>
        <source>%1 に書き出しました</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="417"/>
        <source>印刷できませんでした</source>
        <translation>Could not print</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="420"/>
        <source>印刷しました</source>
        <translation>Printed</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="431"/>
        <source>定義ファイルを別の窓で開きました。変更は次の起動から有効です</source>
        <translation>The predefinitions file opened in a window of its own; edits apply from the next start</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="445"/>
        <source>閉じるには Esc</source>
        <translation>Esc closes it</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="450"/>
        <source>説明の本文</source>
        <translation>The text of the help</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="461"/>
        <source>キー操作</source>
        <translation>Keys</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="465"/>
        <source>計算の書き方</source>
        <translation>How to Calculate</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="473"/>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="474"/>
        <source>行を計算して答えを書き、次の行へ移る（最後の行では新しい行へ）</source>
        <translation>calculate the line, write its answer and move to the next line (a new one at the end)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="475"/>
        <source>Shift+Enter</source>
        <translation>Shift+Enter</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="476"/>
        <source>カーソルの行に空行を入れる（最後の行では何もしない）</source>
        <translation>insert an empty line at the caret&apos;s line (nothing on the last line)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="477"/>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="477"/>
        <source>行を計算する。カーソルは動かない</source>
        <translation>calculate the line; the caret stays</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="478"/>
        <source>Alt+Enter</source>
        <translation>Alt+Enter</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="478"/>
        <source>すべての行を上から順に計算する</source>
        <translation>calculate every line, top to bottom</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="479"/>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="479"/>
        <source>計算中なら止める。計算中の行は元のまま</source>
        <translation>stop a calculation; the line being calculated keeps its text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="480"/>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="480"/>
        <source>今すぐ保存する（最後の編集の少し後にも保存される）</source>
        <translation>save now (it is also saved shortly after the last edit)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="481"/>
        <source>Ctrl+Shift+C</source>
        <translation>Ctrl+Shift+C</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="481"/>
        <source>答えだけをコピーする。複数行を選べば一行に一つ</source>
        <translation>copy the answer alone; over several lines, one per line</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="482"/>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="482"/>
        <source>検索ボックスに移る</source>
        <translation>move into the search box</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="483"/>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="483"/>
        <source>次を検索する</source>
        <translation>find the next match</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="484"/>
        <source>Enter (検索ボックス)</source>
        <translation>Enter (search box)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="485"/>
        <source>正規表現を探す（大文字小文字は区別しない）</source>
        <translation>find the regular expression (letter case ignored)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="486"/>
        <source>Esc (検索ボックス)</source>
        <translation>Esc (search box)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="486"/>
        <source>ワークシートへ戻る</source>
        <translation>back to the worksheet</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="487"/>
        <source>F6, Shift+F6</source>
        <translation>F6, Shift+F6</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="487"/>
        <source>ワークシート、検索ボックス、ペインの間を移る</source>
        <translation>move between the worksheet, the search box and the panes</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="488"/>
        <source>F10, Alt+↓</source>
        <translation>F10, Alt+Down</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="488"/>
        <source>メニューを開く</source>
        <translation>open the menu</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="489"/>
        <source>Ctrl++, Ctrl+-, Ctrl+0</source>
        <translation>Ctrl++, Ctrl+-, Ctrl+0</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="490"/>
        <source>文字を大きく、小さく、標準の大きさにする</source>
        <translation>larger, smaller, normal text</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="491"/>
        <source>Ctrl+N, Ctrl+O</source>
        <translation>Ctrl+N, Ctrl+O</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="492"/>
        <source>新しいワークシート、ワークシートを開く（別の窓で）</source>
        <translation>new worksheet, open a worksheet (in a window of its own)</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="493"/>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="493"/>
        <source>別の名前や文字コードで保存する</source>
        <translation>save under another name or encoding</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="494"/>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="494"/>
        <source>印刷、PDF に保存</source>
        <translation>print, or save as PDF</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="495"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="495"/>
        <source>保存して窓を閉じる</source>
        <translation>save and close the window</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="496"/>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="496"/>
        <source>字下げする。補完の一覧では名前を補う</source>
        <translation>indent; in the completion list, complete the name</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="512"/>
        <source>変数に代入する。k、M、m、μ などの SI 接頭語が使える</source>
        <translation>assigns a variable; SI prefixes such as k, M, m, μ work</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="513"/>
        <source>数のすぐ後の名前や括弧は掛け算</source>
        <translation>a name or parenthesis right after a number multiplies</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="514"/>
        <source>* / \ $ ^ で始まる行は直前の答え @ から続ける</source>
        <translation>a line beginning with * / \ $ ^ continues from the last answer @</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="515"/>
        <source>関数を定義する</source>
        <translation>defines a function</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="516"/>
        <source>定義した関数を呼ぶ</source>
        <translation>calls the function defined</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="517"/>
        <source>整数の商。7$3 は余りの 1</source>
        <translation>quotient truncated to an integer; 7$3 is the remainder 1</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="518"/>
        <source>角括弧の単位は読み飛ばす</source>
        <translation>unit labels in brackets are ignored</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="519"/>
        <source>閉じ括弧がなければ補う</source>
        <translation>a missing closing parenthesis is supplied</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="520"/>
        <source>; で始まる行は注記で、計算しない</source>
        <translation>a line beginning with ; is a comment and is not calculated</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="531"/>
        <source>組み込み関数: abs, sign, sqr, sqrt, ceil, floor, trunc, exp, ln, sin, cos, atan, asinh, coth, csc, csch, sech, acot, acoth, acsc, acsch, asec, asech、二引数の gcd, lcm, max, atan2。</source>
        <translation>Built-in functions: abs, sign, sqr, sqrt, ceil, floor, trunc, exp, ln, sin, cos, atan, asinh, coth, csc, csch, sech, acot, acoth, acsc, acsch, asec, asech, and gcd, lcm, max, atan2 of two arguments.</translation>
    </message>
    <message>
        <location filename="../window/main_menu.cpp" line="535"/>
        <source>定義ファイル（その他 › 定義ファイルを開く）の pi, e, tan, log10, log2, round, deg, rad, hypot なども使える。誤りはその行の答えになる。</source>
        <translation>The predefinitions file (More › Open the Predefinitions File) adds pi, e, tan, log10, log2, round, deg, rad, hypot and more. A failure becomes the line&apos;s answer.</translation>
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
    <name>tallybook::TSettingsForm</name>
    <message>
        <location filename="../window/settings_form.cpp" line="49"/>
        <location filename="../window/settings_form.cpp" line="50"/>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="51"/>
        <source>変えるとすぐに効き、次の起動にも残る</source>
        <translation>Changes apply at once and are kept for the next start</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="54"/>
        <source>自動保存までの秒数</source>
        <translation>Seconds before the autosave</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="55"/>
        <source>最後の編集からワークシートを保存するまでの秒数</source>
        <translation>Seconds from the last edit until the worksheet is saved</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="59"/>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="60"/>
        <source>自動保存まで(&amp;A):</source>
        <translation>&amp;Autosave after:</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="63"/>
        <source>起動時にワークシートを一度計算する(&amp;S)</source>
        <translation>Calculate the worksheet once at &amp;start-up</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="64"/>
        <source>起動時の計算</source>
        <translation>Start-up calculation</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="64"/>
        <source>変数と関数を答えのとおりにそろえる。次の起動から有効</source>
        <translation>Brings the variables and functions in line with the answers; applies from the next start</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="66"/>
        <source>プレビュー(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="66"/>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="67"/>
        <source>Enter で書く答えを行の後ろに薄く見せる</source>
        <translation>Shows faintly after the line the answer Enter would write</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="69"/>
        <source>補完(&amp;C)</source>
        <translation>&amp;Completion</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="69"/>
        <source>補完</source>
        <translation>Completion</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="70"/>
        <source>名前を打つと候補を出し、関数の引数を示す</source>
        <translation>Offers names as they are typed and shows a function&apos;s parameters</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="72"/>
        <source>注記(&amp;M)</source>
        <translation>&amp;Marks</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="72"/>
        <source>注記</source>
        <translation>Marks</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="73"/>
        <source>読まれなかった部分と古い答えの印、名前の上のヒント</source>
        <translation>Marks of unread text and stale answers, tips over names</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="76"/>
        <source>文字の種類</source>
        <translation>Font</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="77"/>
        <source>ワークシートとペインの文字</source>
        <translation>The font of the worksheet and the panes</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="78"/>
        <source>文字の大きさ</source>
        <translation>Font size</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="79"/>
        <source>ワークシートとペインの文字の大きさ（ポイント）</source>
        <translation>The font size of the worksheet and the panes, in points</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="83"/>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="84"/>
        <source>文字(&amp;F):</source>
        <translation>&amp;Font:</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="85"/>
        <source>大きさ(&amp;Z):</source>
        <translation>Si&amp;ze:</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="87"/>
        <source>新しいワークシートの文字コード</source>
        <translation>Encoding of new worksheets</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="88"/>
        <source>まだファイルのないワークシートを保存するときの文字コード</source>
        <translation>The encoding a worksheet without a file yet is saved in</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="89"/>
        <source>Shift-JIS (CP932)</source>
        <translation>Shift-JIS (CP932)</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="89"/>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="90"/>
        <source>新しいワークシートの改行</source>
        <translation>Line breaks of new worksheets</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="91"/>
        <source>まだファイルのないワークシートを保存するときの改行</source>
        <translation>The line breaks a worksheet without a file yet is saved with</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="92"/>
        <source>CR LF</source>
        <translation>CR LF</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="92"/>
        <source>LF</source>
        <translation>LF</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="93"/>
        <source>新しいワークシートの文字コード(&amp;E):</source>
        <translation>&amp;Encoding of new worksheets:</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="94"/>
        <source>新しいワークシートの改行(&amp;L):</source>
        <translation>&amp;Line breaks of new worksheets:</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="97"/>
        <source>ボタン</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="97"/>
        <source>標準に戻すか、閉じる</source>
        <translation>Reset to the defaults, or close</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="98"/>
        <source>標準に戻す(&amp;R)</source>
        <translation>&amp;Reset to Defaults</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="99"/>
        <source>標準に戻す</source>
        <translation>Reset to defaults</translation>
    </message>
    <message>
        <location filename="../window/settings_form.cpp" line="99"/>
        <source>すべての設定を最初の値に戻す</source>
        <translation>Puts every setting back to its default</translation>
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
<context>
    <name>tallybook::TWorksheetPrinter</name>
    <message>
        <location filename="../editor/worksheet_printer.cpp" line="20"/>
        <source>%1 ページ</source>
        <translation>Page %1</translation>
    </message>
</context>
</TS>
