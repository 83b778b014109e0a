<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>url</name>
    <message>
        <source>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>def</name>
    <message>
        <source>2D Views</source>
        <translation>2D ビュー</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D ビュー</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>Tessaro について</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>実績</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>ローカルファイルからキューに追加</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>モデルを追加</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>メモを追加</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>何も移動していません：このレイアウトでは、トレイ上のモデルが現在より少なくなります。</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>プリンターに送信</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>トレイを追加</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>すべてのモデル</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>欠陥検出</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>Copyright © Brantel. All rights reserved.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>設定を適用</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>配列</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>組立済み</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>IP を割り当て</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>新しくインポートしたモデルを自動チェック</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>新しくインポートしたモデルを自動配置</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>自動配置</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>選択したモデルのみ配置</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>背面ビュー</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>ビット</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>底面ビュー</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>ボックス</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>デフォルトを解除</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>センチメートル</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>変更履歴</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>起動後にアップデートを確認</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>最近使ったファイルをクリア</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>デフォルトカラー</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>カラーライン</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>円錐</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>ショートカットの設定</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>プリンターに接続</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>冷却</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>個数</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>新規作成</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>パーツを作成</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>直方体</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>円柱</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>小数点以下の桁数</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x（小数点以下 1 桁）</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx（小数点以下 2 桁）</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx（小数点以下 3 桁）</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>無効</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>分解済み</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>切断</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>今後このメッセージを表示しない</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>ファイルをダウンロードしています...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>ログファイルをダウンロードしています...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>見積もりレポートを作成</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>スライス見積もり</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>スライス見積もり...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>予想印刷終了時刻</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>予想印刷時間</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>イベント</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>外形範囲</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>モデルに合わせる</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>トレイに合わせる</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>選択範囲に合わせる</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>ビューに合わせる</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>フォントサイズ</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>正面ビュー</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>検出された欠陥</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>グループ化</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>ガイドツアーを表示</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>発生回数</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>製品リンク</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>モデルを非表示</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>ホームビュー</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>無視</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>体積</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>表面積</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>差分</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>メッシュ情報</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>モデル情報</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>モデル数</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>頂点数</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>三角形</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>寸法</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>ファイル名を入力</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>プリンター名の変更</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>装着済みインク</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>積層ピッチ</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>配置方法</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左側面ビュー</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>ファイルを読み込む...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>ファイルを読み込んでいます</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>機械材料</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>マテリアルボックス</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>材料密度</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>材料の種類</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>メートル</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>ミリメートル</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>最小面積</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>最小サポート包囲</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>最小 Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>ミラー</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X ミラー</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y ミラー</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z ミラー</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>欠落</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>モデル名</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>モデルの選択</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>モデルビュー</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>プリンターの造形サイズ</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>モデルの重量</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下へ移動</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>最上部へ移動</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>トレイへ移動</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上へ移動</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新規プロジェクト</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>印刷タスクなし</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>未装着</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>未選択</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>準備未完了</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>公式ウェブサイト</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>プラットフォーム上</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>開いた面</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>平行投影</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>カラープレビュー</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>期限切れ</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>パーツリスト</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>材料合計</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>パターン</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>透視投影</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>選択したモデル</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>点群</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>表示設定</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>一般設定</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>プライバシー設定</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>ショートカット設定</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>単位設定</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>印刷中止時刻</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>印刷終了時刻</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>印刷履歴</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>印刷日</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>印刷の進行状況</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>印刷キュー</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>印刷開始時刻</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>印刷時間</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>角柱</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>使用状況の統計情報を brantel に自動送信する</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>残り印刷時間</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>グループから削除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>すべてのモデルを修復</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>レポートのダウンロード</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>再印刷</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右側面ビュー</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>角丸ボックス</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>保存名</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>レポートを生成</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>スライスして保存</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>ファイルを保存しています</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大縮小</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>スキャン</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>プリンターをスキャン</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>検索キーワード</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>すべてのモデルを削除</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>すべてのモデルを表示</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>標準モデルを追加</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>スライスデータのフォルダーを選択</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>読み込むファイルを選択</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>ファイルの保存先を選択</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>時間を選択</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>選択済み</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>自己交差</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>印刷ファイルを転送しています...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>デフォルトに設定</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>色を設定</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>寸法を設定</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>位置を設定</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>回転を設定</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>SLC 表示精度</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>スライスレイヤー</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>レイヤー番号</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>モデルをスライスしています...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>テクスチャ</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>モデル間の間隔</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>立方体</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>香水瓶</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>パレットコーン</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>見積もりを開始</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>検索を開始</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>造形材料</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>サポート材合計</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>サポート材</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>ダークテーマ</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>ライトテーマ</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>UI テーマ</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>色合い</translation>
    </message>
    <message>
        <source>to</source>
        <translation>～</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>公差</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>上面ビュー</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>ツアーを完了</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>ツアーをスキップ</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>ツアーを開始</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>プリンターのインク色</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>トレイ名</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>トレイ</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>グループ解除</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>均等に拡大縮小</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>表示単位</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>ユーザーマニュアル</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>クイックスタート</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>欠陥のあるモデルのみ表示</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>トレイを表示</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>重量</translation>
    </message>
    <message>
        <source>White</source>
        <translation>ホワイト</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X 軸</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>X 拡大率</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y 軸</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Y 拡大率</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Z 拡大率</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>ファームウェア</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>更新時刻</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>プラットフォーム情報</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>プリンターの種類</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>造形サイズ</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>見積もり情報</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>印刷情報</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>作成時刻</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>印刷ステータス</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>モデルサイズ</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>CMYK カラーピッカー</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>充填材料</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>光沢</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>重い</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>軽い</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>マット</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>モデルの色</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>色の選択（デフォルトでテクスチャに重ねる）</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>テクスチャを上書き</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>RGB カラーピッカー</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>サポート強度</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>表面効果</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>このトレイから %1 個のモデルを選択しました（全 %2 個）</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>研磨レイヤー</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>修復</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>モデルを修復</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>モデルを修復しています...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>修復に成功しました</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>反転した法線</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>不正なエッジ</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>不正な輪郭</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>不正エッジ付近</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>穴</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>シェル</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>重なった三角形</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>交差した三角形</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>印刷を中止</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>顧客の使用状況</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>デバイスカメラ</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>プリンターのステータス</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェアのバージョン</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC アドレス</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>モデル材料の消費量</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>印刷を一時停止</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>印刷済みレイヤーの合計</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>プリンターエラー</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>プリンター情報</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>プリンターの総稼働時間</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>総印刷時間</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>残りメモリ</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>前回の再起動</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>ソフトウェアライセンス</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>サポート材の消費量</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>UI バージョン</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>初期化に失敗しました（デバイスがありません）！</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>印刷を一時停止してもよろしいですか？</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>印刷を中止してもよろしいですか？</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>タスクの詳細を取得できませんでした！</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>タスク名を照会できませんでした！</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>印刷が一時停止されました。プリンターを確認してください！</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>システムメッセージ</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>モデルの欠陥を表示</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>一部のモデルに欠陥があり、印刷に問題が生じる可能性があります。</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>モデルの重なり</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>モデルが重なっています！印刷できません。モデルを調整してもう一度お試しください！</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>モデルが枠外にあります</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>モデルがプラットフォームの枠外にあります！</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>インク情報</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>インク（%1）の残量が不足しているため印刷できません。インクを補充してもう一度お試しください！</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>インク（%1）の残量検出に失敗しました。正しく装着されているか確認してください！</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>インク（%1）の温度が異常なため印刷できません。確認してもう一度お試しください！</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>インクの詳細を表示</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>検出項目</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>総面数</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>新しくインポートしたモデルに欠陥があります！確認しますか？</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>底面の選択</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>最大平面</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>底面を手動で選択</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>底面の選択は単一のモデルパーツでのみ可能です。
複数のモデルパーツやグループ化されたモデルでは底面を選択できません。</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>プリンターが接続されました</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>プリンターが切断されました</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>プリンター名</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>プリンターの IP</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>インクの種類</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>スタイルの体積</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>スライス見積もり情報</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>タスクの詳細</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>タスク名</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>送信時刻</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>すべて開く</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>一部開く</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>印刷所要時間</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>見積もり所要時間</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>印刷レイヤー数</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>モデル情報</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>印刷サイズ</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>インクの予想使用量</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>インク使用量</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>インク名</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>使用量</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>インク総使用量</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>予想インク総使用量</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>現在利用できる印刷データはありません！</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>進行状況なし</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>印刷タスクの概要</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>インク残量</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>タスク名が無効です！</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>プリンターの接続が異常です！</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>印刷モード</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>標準モード</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>透明モード</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>タスク名を入力してください！</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>保存先を選択してください！</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>先にモデルを選択してください！</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>先にモデルを読み込んでください！</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>体積が小さすぎるモデルがあり、スライスまたは印刷に失敗する可能性があります。続行しますか？</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>体積が小さすぎてスライスまたは印刷できないモデルがあります。モデルを調整してください！</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>新しくインポートしたモデルの欠陥を自動検出</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>現在のプリンターは使用中のため接続できません。先にプリンターとの接続を切断してください！</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>タスクが一時停止されました。プリンターを確認してタスクを再開してください！</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>タスクの一時停止に失敗しました！</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>タスクは中止されました！</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>タスクの中止に失敗しました！</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>スライスして送信しています...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>モデルの欠陥を検出しています...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>インク</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>レイヤーデータが空です！</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>スライスデータ %1 の圧縮に失敗しました！</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>すべてのプリンター</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>印刷を最適化するツール</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>プロジェクトの整理</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>印刷前の検証</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Tessaro へようこそ</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>ローカルおよびリモートのプリンターはプリンターメニューに表示されます。利用可能なプリンター、進行状況、材料の残量、ジョブキュー、さらに利用可能であればカメラ映像も確認できます。</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro は、プロの CAD ユーザー向けの強力で使いやすい 3D プリントソフトウェアです。</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>これらのツールで、トレイの配置を最適化し、材料プロパティを割り当て、モデルを移動・回転・拡大縮小できます。</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>プロジェクトパネルでは、挿入した 3D ファイルを管理し、印刷トレイの概要を確認できます。</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro はモデルをトレイ上に自動配置し、時間を節約します。</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>CAD ファイルを直接準備し、さまざまなプロ向け Brantel 3D プリンターで印刷できます。</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>ローカルプリンターの印刷履歴を読み込み、絞り込み、エクスポートできます。</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>複数のプリンターの印刷ジョブを効率よくスケジュールし、監視できます。</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>モデルビューでは、印刷の正確なツールパスを確認し、モデルのメッシュの問題を修復できます。</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>選択したモデルを配列します。</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>選択したモデルを自動配置します。</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>パラメーターに基づいて簡単なパーツを作成します。</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>モデルを選択してミラーリングします。</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>モデルを選択して位置を変更します。</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>モデルを選択して回転角度を変更します。</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>モデルを選択して拡大率を設定します。</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>スライスデータのフォルダー名</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>モデリングスタイルを設定します。スタイルを追加したりパラメーターを変更したりできます。</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>スライス機能を使うにはプリンターとの接続が必要です</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>最適化されたアルゴリズムにより、一部に欠陥のあるモデルもスライスできるようになりました。
印刷可能なモデルは外部での修復なしで続行できます。</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>モデルの自動配置中にエラーが発生しました！</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>サーバーへのアクセス中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>モデルのチェックタスクが実行中です。中止しますか？</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>ファイルの保存タスクが実行中です。中止しますか？</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>ファイルの送信タスクが実行中です。中止しますか？</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>スライスタスクが実行中です。中止しますか？</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>スライス見積もりを実行中です。中止してもよろしいですか？</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>ファイル %1 は既に存在します。上書きしますか？</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>接続に失敗しました！</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>ネットワークエラー！</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>新しくインポートしたモデルをチェックしますか？</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>ファイルのダウンロード中にエラーが発生しました！</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>設定ファイルを保存しました！</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>設定ファイルを読み込みました！</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>タスク名が印刷中のタスクと重複しています。アップロードする前に名前を変更してください！</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>ファイル名が長すぎます。</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>モデルの修復に失敗しました！</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>カラーメモを入力してください</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>IP アドレスを入力してください</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>新しいファイル名を入力してください</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>新しいプリンター名を入力してください</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>スライスファイル名を入力してください</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>ファイルの読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>STL、OBJ、3MF、STP、STEP、PLY、FBX、GLB、GLTF、WRL 形式以外のファイルは、一度に複数開くことはできません。</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>このモデルはプラットフォームから外れています。プラットフォーム上に配置しますか？</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>プラットフォームから外れているモデルがあります。スライスを続行しますか？</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>ラフトを追加すると高さが超過します。スライスを続行しますか？</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>調整後のモデルサイズ（%1 x %2 x %3 mm）が造形サイズ 180 x 120 x 100 mm を超えています。スライスを続行しますか？</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>スライスの総レイヤー数（%1）が上限の 14500 レイヤーを超えています。モデルまたはスライスパラメーターを調整してください！</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>指定した IP アドレスでプリンターが見つかりませんでした！</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>ファイルが存在しないか、%1 ファイルを開くアプリケーションが見つかりません。</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>メンテナンスページを開いて確認してください！</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>モデルの向きを調整中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>メモリ不足です！</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>パスが無効です！</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>プリンターの準備ができていません！</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>ファイル名がプリンターキュー内のファイルと重複しています。上書きしますか？</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>閉じる前にこのファイルの変更を保存しますか？</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>半径は X/Y の半分より大きくできません！</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>ファイルの保存に失敗しました</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>保存先は既に存在します。続行しますか？</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>レポートを保存しました！</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>レポートの保存に失敗しました！</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>モデルが平らすぎるか小さすぎるため印刷できません：いずれかの軸方向の厚さが 0.01 mm 未満です。</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>%1 のメタデータが不正なため無視しました。モデルは読み込まれました。</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>印刷ファイルの送信エラー</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>スライスデータの送信を中止しました</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>スライスデータの送信が完了しました！</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>スライスデータのフォルダーが存在しません！</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>tsk ファイルが無効です！</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>タスク名が tsk ファイルと異なります！</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>スライスファイルの数が tsk ファイルと一致しません！</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>スライスレイヤーデータが見つかりません！</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>プリンターの空きストレージが不足しています！</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>ファイルが見つかりません：%1！</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>シェルの抽出に成功しました！</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>ショートカットが競合しています。再設定してください。</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>SLC 表示精度が変更されました。新しく読み込んだ SLC モデルに適用されます。</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>SLC モデルはスライスできません！</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>スライスを中止しました</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>スライスが完了しました！</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>スライスエラー</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>Tessaro の最新バージョンを使用しています。</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Tessaro の新しいバージョンがあります。ダウンロードしますか？</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>現在の接続を切断して %1 に接続しますか？</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>不明なエラー！</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>グラフィックカードは古いバージョンの OpenGL のみをサポートしています。OpenGL 2.1 以降をサポートするようにドライバーを更新することをお勧めします。</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>同じ名前のトレイが既に存在します！</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>ファイルが存在しません！</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>ファイルを開けませんでした</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>ファイルを読み取れませんでした</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>応答エラー</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>タイムアウト</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>マシンが切断されました</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>メモリが空です</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>設定の読み込みに失敗しました</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>モデルの読み込みに失敗しました</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>オプションの解析に失敗しました</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>CMYK 変換に失敗しました</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>tzl ファイルの保存に失敗しました</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>おすすめモデル</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>おすすめモデルを読み込んでいます...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>ページを読み込んでいます...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>おすすめを準備しています...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>おすすめモデルを読み込めません</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>ネットワーク接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>ページの読み込みに時間がかかりすぎました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>ページの内容を表示できませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>ページが予期せず停止しました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>ダウンロードが完了しました！フォルダーを開きますか？</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>ダウンロードしたモデルは空です！</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>おすすめモデルのファイルをダウンロード</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>ネットワークに異常があります。ネットワークを確認してもう一度お試しください！</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>未完了のダウンロードタスクがあります。完了してからもう一度お試しください！</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>モデル読み込みの確認パネルを表示</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>表面の滑らかさ</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>モデル読み込みの確認</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>今後表示しない</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>モデルがプラットフォームより下にあるためスライスできません。調整してもう一度お試しください！</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>印刷後にモデルを研磨してオイルを塗ると、カラープレビューのような透明な外観になります。</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>クリックして選択</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>色の選択</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>手に取れる色を、一層ずつ。</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>修復前と比較</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>修復結果の保持を確認</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>他のモデルの修復を続けると、現在の修復結果が保持されます。
続行しますか？</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>縮退面 %1、開いたシェル %2、向きが不一致のシェル %3、信頼できないシェル %4。</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>検出された欠陥</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>検出された欠陥（位置は一部の場合あり）</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>サポート充填が始まるまでのモデル表面から内側への距離。印刷タスク全体に適用されます。</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>穴を修復済み</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>エンジンを初期化しています...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>修復結果を保持</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>修復結果を保持しますか？</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>レイヤーデータファイル %1 が空、不完全、または破損しています。もう一度スライスしてください。</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>ログレベル</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>モデル修復の確認</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>モデルが重なっています！このグループは分解されており、重なった領域の材料の帰属が割り当てられていません。組み立てモードに切り替えてパーツの優先度を設定するか、印刷前にグループを解除してください。</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>完全透明効果</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修復</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>選択したモデルを修復</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>修復に失敗しました（段階: %1）。</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>修復がタイムアウトしました。モデルの複雑さを減らして再試行してください。</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>ディスクがいっぱいです。</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>ファイルを書き込めませんでした: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>修復: %1（%2 秒）</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>修復したメッシュは検証に合格しませんでした: 反転面 %1、穴 %2、不正なエッジ %3、交差 %4、重なり %5。</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>修復前に戻す</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>修復後に戻る</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>このトレイで %1 個のモデルグループを選択（合計 %2 モデル）、%3/%4 パーツを選択</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>半透明効果</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>このモデルを完全透明効果にしますか？</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>一部のシェルの向きを検証できませんでした。</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>スタイル名が無効です！</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>サポート充填開始深さ</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>修復を取り消しています</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>入力を確認しています</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>修復したモデルを確認しています</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>穴を閉じています</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>診断ログ (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>診断ログをエクスポートしました。</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>診断ログをエクスポート...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>診断ログをエクスポートしています...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>診断ログをエクスポートできませんでした: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>メッシュを検査しています</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>修復したメッシュを読み込んでいます</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>テクスチャ面を照合しています</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>ログフォルダーを開く</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>メッシュを準備しています</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>テクスチャインデックスを準備しています</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>テクスチャ座標を投影しています</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>メッシュを再構築しています</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>色を転写しています</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>ログフォルダーを開けません。</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>モデルを更新しています</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>形状を検証しています</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>修復したメッシュを書き込んでいます</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>トレイ材料</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>ファイルが空です。</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>アーカイブが破損しています: 目次がありません。ファイルが途中で切れている可能性があります。</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>アーカイブが破損しています: パート %1 を読み取れません。</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>この形式のバージョンはサポートされていません: %1。</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>ファイルに面がありません。印刷するものがありません。</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>マテリアルライブラリに記載された次のテクスチャが見つかりません。モデルはテクスチャなしで表示されます:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1（コピー）</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1（コピー %2）</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>ファイルを読み込めません: %1。</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>ファイルに OBJ データがありません。</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>面がファイルにない頂点を参照しています: %1。</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>ファイルに有限の数値ではない座標 (NaN または無限大) があります。</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>承認済み</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>初回発生時刻</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>待機中</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>印刷中止</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>印刷完了</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>重大なエラー</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>プリンター初期化中</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>プリンターメンテナンス中</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>印刷一時停止中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>プリンター復旧中</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>スタンバイ：印刷待ち</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
</context>
<context>
    <name>def1</name>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>H</source>
        <translation>時</translation>
    </message>
    <message>
        <source>M</source>
        <translation>分</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>見積もり処理は実行中です</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>優先度 %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>グループ内をすべて選択</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>パーツの優先度</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>アセンブリをリセット</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>White</source>
        <translation>ホワイト</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>上げる(&amp;S)</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>下げる(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>すべて選択(&amp;S)</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>基本色(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>画面から色を取得(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>カスタム色(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>カスタム色に追加(&amp;A)</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>色相(&amp;E)：</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>彩度(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>明度(&amp;V)：</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>赤(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>緑(&amp;G)：</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>青(&amp;U)：</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>カーソル位置 %1, %2
ESC キーでキャンセル</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML：</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>What&apos;s This?</source>
        <translation>ヘルプ</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直す(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>切り取り(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>ディレクトリ</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既に存在します。
置き換えますか？</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
ファイルが見つかりません。
ファイル名が正しいか確認してください。</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>マイ コンピュータ</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>名前の変更(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>隠しファイルを表示(&amp;H)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>親ディレクトリ</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>リスト表示</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>詳細表示</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>ファイルの種類：</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>ディレクトリ：</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
ディレクトリが見つかりません。
ディレクトリ名が正しいか確認してください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos; は書き込み禁止です。
それでも削除しますか？</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>&apos;%1&apos; を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>ディレクトリを削除できませんでした。</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>最近使った場所</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>ディレクトリの検索</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>表示 </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新しいフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>選択(&amp;C)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>ファイル名(&amp;N)：</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>場所：</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新しいフォルダーを作成</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>すべてのファイル (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>はい(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>いいえ(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
