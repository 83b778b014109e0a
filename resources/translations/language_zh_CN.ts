<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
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
        <translation>2D 视图</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D 视图</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>关于 Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>实际</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>从本地文件添加到队列</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>添加模型</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>添加备注</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>未移动任何模型：此布局会使托盘上的模型比现在少。</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>发送到打印机</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>添加托盘</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>所有模型</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>缺陷检测</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>版权所有 © Brantel。保留所有权利。</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>应用配置</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>阵列</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>已组装</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>分配 IP</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>自动检查新导入的模型</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>自动布局新导入的模型</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>自动布局</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>仅布局选中的模型</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>后视图</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>位数</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>底视图</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>方盒</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>取消默认</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>更新日志</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>启动后检查更新</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>清除最近文件</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>默认颜色</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>彩色线条</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>圆锥</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>配置快捷键</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>连接打印机</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>冷却</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>创建零件</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>长方体</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>小数位数</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x（1 位小数）</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx（2 位小数）</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx（3 位小数）</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>已拆分</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>不再显示此消息</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>正在下载文件...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>正在下载日志文件...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>生成预估报告</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>切片预估</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>切片预估...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>预计打印结束时间</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>预计打印时间</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>外形范围</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>收藏夹</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>适应模型</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>适应托盘</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>适应选择</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>适应视图</translation>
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
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前视图</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>检测到的缺陷</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组合</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>显示新手引导</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>发生次数</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>产品链接</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>隐藏模型</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>主视图</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>体积</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>表面积</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>差值</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>网格信息</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>模型信息</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>模型数量</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>点数</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>三角面</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>输入文件名</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>打印机重命名</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>已安装墨水</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>层</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>层高</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>布局方式</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>加载文件...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>正在加载文件</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>机器材料</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>品红</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>材料盒</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>材料密度</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>材料类型</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>米</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>最小面积</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>最小支撑包裹</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>最小 Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>模型名称</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>模型选择</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>模型视图</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>打印机体积</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>模型重量</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>移到顶部</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>移到托盘</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>无打印任务</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>未选择</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>未就绪</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>官方网站</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>在平台上</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>开放面</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>正交</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>颜色预览</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>零件列表</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>材料总量</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>图案</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>透视</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>选中的模型</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>点云</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>隐私设置</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>快捷键设置</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>单位控制</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>打印中止时间</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>打印结束时间</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>打印历史</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>打印日期</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>打印进度</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>打印队列</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>打印开始时间</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>打印时间</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>棱柱</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>自动向 brantel 发送使用统计信息</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近文件</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>剩余打印时间</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>从组中移除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>修复所有模型</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>下载报告</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>重新打印</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>圆角方盒</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>保存名称</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>生成报告</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>切片并保存</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>正在保存文件</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>扫描打印机</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>搜索关键字</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>删除所有模型</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>显示所有模型</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>添加标准模型</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>选择切片数据目录</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>选择要加载的文件</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>选择文件保存路径</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>选择时间</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已选择</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>自相交</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>正在传输打印文件...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>设为默认</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>设置颜色</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>设置尺寸</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>设置位置</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>设置旋转</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>SLC 显示精度</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>切片层</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>层号</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>正在切片模型...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>纹理</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>模型间距</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>正方体</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>香水瓶</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>调色锥</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>开始预估</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>开始搜索</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>结构材料</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>总计</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>支撑材料总量</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>支撑材料</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>深色主题</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>浅色主题</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>界面主题</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>色调</translation>
    </message>
    <message>
        <source>to</source>
        <translation>至</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>公差</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>顶视图</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>完成引导</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>跳过引导</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>开始引导</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>打印机墨水颜色</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>托盘名称</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>托盘</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>取消组合</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>等比缩放</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>显示单位</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>快速入门</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>仅查看有缺陷的模型</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>查看托盘</translation>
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
        <translation>白色</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X 轴</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>X 缩放比例</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y 轴</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Y 缩放比例</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Z 缩放比例</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>更新时间</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>平台信息</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>打印机型号</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>成型尺寸</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>预估信息</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>打印信息</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>打印状态</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>模型尺寸</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>CMYK 取色器</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>填充材料</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>光泽</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>重</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>轻</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>哑光</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>模型颜色</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>颜色选择（默认覆盖纹理）</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>覆盖纹理</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>RGB 取色器</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>支撑强度</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>表面效果</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>已从此托盘中选择 %1 个模型（共 %2 个）</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>抛光层</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>修复模型</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>正在修复模型...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>修复成功</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>法线反向</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>坏边</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>坏轮廓</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>邻近坏边</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>孔洞</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>壳体</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>重叠三角面</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>相交三角面</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>中止打印</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>客户使用情况</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>设备摄像头</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>打印机状态</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC 地址</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>模型材料消耗</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>暂停打印</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>已打印总层数</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>打印机错误</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>打印机信息</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>打印机总运行时间</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>打印总时间</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>剩余内存</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>上次重启时间</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>软件许可</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>支撑材料消耗</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>界面版本</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>初始化失败（无设备）！</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>确定要暂停打印吗？</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>确定要中止打印吗？</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>获取任务详情失败！</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>查询任务名称失败！</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>打印已暂停，请到打印机上检查！</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>系统提示</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>查看模型缺陷</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>部分模型存在缺陷，可能导致打印问题。</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>模型重叠</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>模型重叠！无法打印。请调整模型后重试！</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>模型超出边框</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>模型超出平台边框！</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>墨水信息</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>墨水（%1）余量不足，无法打印，请补充墨水后重试！</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>墨水（%1）液位检测失败，请检查是否正确安装！</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>墨水（%1）温度异常，无法打印，请检查后重试！</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>显示墨水详情</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>检测项</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>总面数</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>新导入的模型存在缺陷！是否查看？</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>底面选择</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>最大平面</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>手动选择底面</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>仅支持对单个模型零件选择底面。
不支持对多个模型零件或组合模型选择底面。</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>打印机已连接</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>打印机已断开</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>打印机名称</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>打印机 IP</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>墨水类型</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>样式体积</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>切片预估信息</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>任务详情</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>任务名称</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>提交时间</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>全部打开</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>部分打开</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>打印时长</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>预估时长</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>打印层数</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>模型信息</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>打印尺寸</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>墨水预估用量</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>墨水用量</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>墨水名称</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>用量</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>墨水总用量</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>预估墨水总用量</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>当前没有可用的打印数据！</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>无进度</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>打印任务概览</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>墨水余量</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>任务名称无效！</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>打印机连接异常！</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>打印模式</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>标准模式</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>透明模式</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>请输入任务名称！</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>请选择保存路径！</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>请先选择模型！</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>请先加载模型！</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>存在体积过小的模型，可能导致切片或打印失败。是否继续？</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>存在体积过小的模型，无法切片或打印。请调整模型！</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>自动检测新导入模型的缺陷</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>当前打印机正在使用中，无法连接。请先断开打印机连接！</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>任务已暂停。请到打印机上检查并重新启动任务！</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>暂停任务失败！</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>任务已中止！</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>中止任务失败！</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>正在切片并发送...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>正在检测模型缺陷...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>墨水</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>层数据为空！</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>压缩切片数据 %1 失败！</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>您的所有打印机</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>打印优化工具</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>整理您的项目</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>打印前验证</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>欢迎使用 Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>您的本地和远程打印机会显示在打印机菜单中。您可以查看可用的打印机、打印进度、材料余量、任务队列，如有摄像头还可查看实时画面。</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro 是一款功能强大且易于使用的 3D 打印软件，专为专业 CAD 用户打造。</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>使用这些工具优化托盘排布、指定材料属性，以及移动、旋转和缩放模型。</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>项目面板可让您管理插入的 3D 文件，并概览您的打印托盘。</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro 会自动将模型排布到托盘上，为您节省时间。</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>直接准备 CAD 文件并发送到各款专业 Brantel 3D 打印机进行打印。</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>加载、筛选并导出本地打印机的打印历史。</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>高效地为多台打印机安排和监控打印任务。</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>模型视图可让您查看打印的精确路径，并修复模型中的任何网格问题。</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>阵列选中的模型。</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>自动布局选中的模型。</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>根据参数创建简单零件。</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>选择并镜像模型。</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>选择模型并更改其位置。</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>选择模型并更改旋转角度。</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>选择模型并设置缩放尺寸。</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>切片数据的目录名称</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>设置建模样式。您可以添加样式并修改参数。</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>切片功能需要连接打印机</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>优化后的算法现在可以对存在部分缺陷的模型进行切片，
可打印的模型无需外部修复即可继续。</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>自动布局模型时出错！</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>访问服务器时出错。</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>模型检查任务正在进行，是否中止？</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>文件保存任务正在进行，是否中止？</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>文件发送任务正在进行，是否中止？</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>切片任务正在进行，是否中止？</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>切片预估正在进行。确定要中止吗？</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>文件 %1 已存在。是否覆盖？</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>网络错误！</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>是否检查新导入的模型？</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>下载文件时出错！</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>配置文件已保存！</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>配置文件已加载！</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>任务名称与正在打印的任务重复，请重命名后再上传！</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>修复模型失败！</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>请输入颜色备注</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>请输入 IP 地址</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>请输入新文件名</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>请输入新打印机名称</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>请输入切片文件名</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>加载文件失败</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>不支持一次打开多个文件，STL、OBJ、3MF、STP、STEP、PLY、FBX、GLB、GLTF 或 WRL 类型的文件除外。</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>此模型不在平台上，是否将其放到平台上？</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>有模型不在平台上，确定要继续切片吗？</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>添加底座后高度超限，确定要继续切片吗？</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>调整后的模型尺寸（%1 x %2 x %3 mm）超出成型空间 180 x 120 x 100 mm。是否继续切片？</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>切片总层数（%1）超过最大值 14500 层。请调整模型或切片参数！</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>通过指定的 IP 地址未找到打印机！</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>文件丢失或找不到可以打开 %1 文件的应用程序。</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>请打开维护页面进行检查！</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>调整模型方向时出错。</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>内存不足！</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>路径无效！</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>打印机未就绪！</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>文件名与打印机队列中的文件重复，是否覆盖？</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>关闭前是否保存对此文件的更改？</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>半径不能大于 X/Y 的一半！</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>保存路径已存在。是否继续？</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>报告保存成功！</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>报告保存失败！</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>模型过薄或过小，无法打印：其某一轴向的厚度小于 0.01 mm。</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>%1 的元数据格式错误，已忽略；模型已加载。</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>发送打印文件出错</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>发送切片数据已中止</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>切片数据发送完成！</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>切片数据目录不存在！</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>tsk 文件无效！</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>任务名称与 tsk 文件不一致！</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>切片文件数量与 tsk 文件不匹配！</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>找不到切片层数据！</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>打印机剩余存储空间不足！</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>找不到文件：%1！</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>抽壳成功！</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>快捷键冲突，请重新设置。</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>SLC 显示精度已修改。对新加载的 SLC 模型生效。</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>SLC 模型不允许切片！</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>切片已中止</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>切片完成！</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>切片错误</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>您正在使用最新版本的 Tessaro。</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Tessaro 有新版本可用，是否下载？</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>是否断开当前连接并连接到 %1？</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>未知错误！</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>显卡仅支持旧版本的 OpenGL。建议您更新驱动程序，使其支持 OpenGL 2.1 或更高版本。</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>已存在同名托盘！</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>读取文件失败</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>应答错误</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>机器已断开连接</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>内存为空</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>加载配置失败</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>加载模型失败</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>解析选项失败</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>CMYK 转换失败</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>保存 tzl 文件失败</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>模型推荐</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>正在加载模型推荐...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>正在加载页面...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>正在准备推荐内容...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>无法加载模型推荐</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>页面加载超时。请重试。</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>页面无法显示其内容。请重试。</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>页面意外停止。请重试。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>下载完成！是否打开文件夹？</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>下载的模型为空！</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>下载推荐的模型文件</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>网络异常，请检查网络后重试！</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>存在未完成的下载任务，请等待完成后再下载！</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>显示模型加载确认面板</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>表面光滑度</translation>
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
        <translation>模型加载确认</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>模型位于平台下方，无法切片。请调整后重试！</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>打印完成后，对模型进行抛光和上油，即可获得颜色预览中的透明效果。</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>点击选择</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>颜色选择</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>可以握在手中的色彩，逐层打印。</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>与修复前对比</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>确认保留修复结果</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>继续修复其他模型将保留当前的修复结果。
是否继续？</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>退化面 %1；开放壳体 %2；朝向不一致的壳体 %3；不可靠的壳体 %4。</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>检测到的缺陷</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>检测到的缺陷（位置可能不完整）</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>支撑填充开始前距模型表面向内的距离。适用于整个打印任务。</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>孔洞已修复</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>正在初始化引擎...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>保留修复结果</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>保留修复结果？</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>层数据文件 %1 为空、不完整或已损坏。请重新切片。</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>日志级别</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>模型修复确认</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>模型重叠！该组处于拆分状态，重叠区域的材料归属尚未分配。请切换到组装模式并设置部件优先级，或在打印前取消模型分组。</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>纯透明效果</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>修复所选模型</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>修复失败，阶段：%1。</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>修复超时。请降低模型复杂度后重试。</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>无法写入文件：%1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>修复：%1（%2 秒）</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>修复后的网格未通过验证：反向面 %1，孔洞 %2，坏边 %3，相交 %4，重叠 %5。</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>恢复修复前</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>返回修复后</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>已选择此托盘上的 %1 个模型组（共 %2 个模型），已选择 %3/%4 个部件</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>半透明效果</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>将此模型设置为纯透明效果？</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>部分壳体的朝向无法验证。</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>样式名称无效！</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>支撑填充起始深度</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>正在取消修复</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>正在检查输入</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>正在检查修复后的模型</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>正在封闭孔洞</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>诊断日志 (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>诊断日志已导出。</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>导出诊断日志...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>正在导出诊断日志...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>导出诊断日志失败：%1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>正在检查网格</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>正在加载修复后的网格</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>正在匹配纹理表面</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>打开日志文件夹</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>正在准备网格</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>正在准备纹理索引</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>正在投影纹理坐标</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>正在重建网格</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>正在传递颜色</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>无法打开日志文件夹。</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>正在更新模型</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>正在验证几何形状</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>正在写入修复后的网格</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>托盘材料</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>文件为空。</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>压缩包已损坏：缺少目录，文件可能不完整。</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>压缩包已损坏：无法读取其中的部分 %1。</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>不支持此格式版本：%1。</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>文件中没有面：没有可打印的内容。</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>未找到材质库中指定的以下纹理，模型将不带纹理显示：</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1【复制】</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1【复制%2】</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>无法读取文件：%1。</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>文件中没有 OBJ 数据。</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>面引用了文件中不存在的顶点：%1。</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>文件中有不是有限数值的坐标（NaN 或无穷大）。</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>已批准</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>首次发生时间</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印中</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>打印已中止</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>打印已完成</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>严重错误</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>打印机初始化中</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>打印机维护中</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>打印已暂停</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印中</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>打印机恢复中</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>待机：等待打印</translation>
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
        <translation>清除</translation>
    </message>
    <message>
        <source>H</source>
        <translation>时</translation>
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
        <translation>预估任务正忙</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>优先级 %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>选择组内全部</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>部件优先级</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>重置装配</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>品红</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支撑</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>增加(&amp;S)</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>减少(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>全选(&amp;S)</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>基本颜色(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>拾取屏幕颜色(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>自定义颜色(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>添加到自定义颜色(&amp;A)</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>色调(&amp;E)：</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>饱和度(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>亮度(&amp;V)：</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>红(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>绿(&amp;G)：</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>蓝(&amp;U)：</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>光标位于 %1, %2
按 ESC 取消</translation>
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
        <translation>这是什么？</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
是否替换？</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
找不到文件。
请确认文件名是否正确。</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>我的电脑</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>重命名(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>显示隐藏文件(&amp;H)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>上级目录</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>列表视图</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>详细视图</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>文件类型：</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>目录：</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
找不到目录。
请确认目录名是否正确。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>“%1”受写保护。
是否仍要删除？</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>确定要删除“%1”吗？</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>无法删除目录。</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>最近访问的位置</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>驱动器</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>查找目录</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>显示 </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新建文件夹(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>选择(&amp;C)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>文件名(&amp;N)：</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>查找范围：</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>创建新文件夹</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>是(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>否(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
</TS>
