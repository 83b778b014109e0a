<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en_US">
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
        <translation>2D 보기</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D 보기</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>Tessaro 정보</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>실제</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>로컬 파일에서 대기열에 추가</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>모델 추가</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>메모 추가</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>아무것도 이동하지 않았습니다: 이 배치는 트레이 위의 모델을 지금보다 적게 남깁니다.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>프린터로 보내기</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>트레이 추가</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>모든 모델</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>결함 검출</translation>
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
        <translation>적용</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>구성 적용</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>배열</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>조립됨</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>IP 할당</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>새로 가져온 모델 자동 검사</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>새로 가져온 모델 자동 배치</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>자동 배치</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>선택한 모델만 배치</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>후면 보기</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>비트</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>검정</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>하단 보기</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>상자</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>기본값 해제</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>센티미터</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>변경 로그</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>시작 후 업데이트 확인</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>업데이트 확인 중...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>최근 파일 지우기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>색상</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>기본 색상</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>컬러 선</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>원뿔</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>단축키 구성</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>프린터 연결</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>냉각</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>개수</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>새로 만들기</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>파트 만들기</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>직육면체</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>사용자 지정</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>시안</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>원기둥</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>일</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>소수 자릿수</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x(소수점 1자리)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx(소수점 2자리)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx(소수점 3자리)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>기본값</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>밀도</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>세부 정보</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>분해됨</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>연결 해제</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>표시</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>이 메시지를 다시 표시하지 않음</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>파일 다운로드 중...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>로그 파일 다운로드 중...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>비어 있음</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>예측 보고서 만들기</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>슬라이스 예측</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>슬라이스 예측...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>예상 인쇄 종료 시간</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>예상 인쇄 시간</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>이벤트</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>외형 범위</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>즐겨찾기</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>모델에 맞추기</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>트레이에 맞추기</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>선택 항목에 맞추기</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>보기 맞추기</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>크게</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>글꼴 크기</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>작게</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>정면 보기</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>검출된 결함</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>그룹</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>가이드 투어 표시</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>발생 횟수</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>제품 링크</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>모델 숨기기</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>홈 보기</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>무시</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>인치</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>부피</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>표면적</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>속성</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>차이</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>최대</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>메시 정보</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>최소</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>모델 정보</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>모델 수</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>점 개수</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>삼각형</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>치수</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>파일 이름 입력</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>프린터 이름 변경</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>설치된 잉크</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>레이어</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>레이어 높이</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>배치 방법</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>좌측 보기</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>범위</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>선</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>파일 불러오기...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>파일 불러오는 중</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>장비 재료</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>마젠타</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>재료</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>재료 상자</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>재료 밀도</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>재료 유형</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>미터</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>밀리미터</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>최소 면적</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>최소 서포트 감싸기</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>최소 Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>미러</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 미러</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 미러</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 미러</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>누락</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>모델 이름</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>모델 선택</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>모델 보기</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>프린터 출력 부피</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>모델 무게</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>아래로 이동</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>맨 위로 이동</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>트레이로 이동</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>위로 이동</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>새 프로젝트</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>다음 단계</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>인쇄 작업 없음</translation>
    </message>
    <message>
        <source>None</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>일반</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>연결되지 않음</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>설치되지 않음</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>선택되지 않음</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>준비되지 않음</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>메모</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>번호</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>공식 웹사이트</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>플랫폼 위</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>열린 면</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>옵션</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>직교</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>표준</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>색상 미리 보기</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>만료됨</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>매개변수</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>파트 목록</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>재료 합계</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>패턴</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>원근</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>선택한 모델</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>점 구름</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>정밀도</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>표시 설정</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>일반 설정</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>개인 정보 설정</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>단축키 설정</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>단위 설정</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>환경 설정</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>이전 단계</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>인쇄 중단 시간</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>인쇄 종료 시간</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>인쇄 기록</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>인쇄 날짜</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>인쇄 진행률</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>인쇄 대기열</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>인쇄 시작 시간</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>인쇄 시간</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>프린터</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>각기둥</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>사용 통계를 brantel에 자동으로 보내기</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>최근 파일</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>다시 실행</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>남은 인쇄 시간</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>그룹에서 제거</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>모든 모델 수리</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>보고서 다운로드</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>다시 인쇄</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>우측 보기</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>회전</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>둥근 상자</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>다른 이름으로 저장...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>저장 경로</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>저장 이름</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>프로젝트 저장</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>보고서 생성</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>슬라이스 후 저장</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>파일 저장 중</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>크기 조정</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>스캔</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>프린터 검색</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>검색 키워드</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>모두 선택</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>모든 모델 삭제</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>모든 모델 표시</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>표준 모델 추가</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>슬라이스 데이터 폴더 선택</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>불러올 파일 선택</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>파일 저장 경로 선택</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>시간 선택</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>선택됨</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>자체 교차</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>인쇄 파일 전송 중...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>기본값으로 설정</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>가운데</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>색상 설정</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>치수 설정</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>최대화</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>위치 설정</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>회전 설정</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>모양</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>SLC 표시 정밀도</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>슬라이스 레이어</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>레이어 번호</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>모델 슬라이스 중...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>텍스처</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>모델 간 간격</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>간격</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>정육면체</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>구</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>향수병</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>팔레트 원뿔</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>예측 시작</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>검색 시작</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>구조 재료</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>스타일</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>합계</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>서포트 재료 합계</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>서포트 재료</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>어두운 테마</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>밝은 테마</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>UI 테마</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>색조</translation>
    </message>
    <message>
        <source>to</source>
        <translation>~</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>공차</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>상단 보기</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>투어 완료</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>투어 건너뛰기</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>투어 시작</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>프린터 잉크 색상</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>트레이 이름</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>트레이</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>실행 취소</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>그룹 해제</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>균일 크기 조정</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>표시 단위</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>사용자 설명서</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>빠른 시작</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>사용 중</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>수직</translation>
    </message>
    <message>
        <source>View</source>
        <translation>보기</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>결함 있는 모델만 보기</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>트레이 보기</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>무게</translation>
    </message>
    <message>
        <source>White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X축</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>X 배율</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y축</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Y 배율</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>노랑</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Z 배율</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>펌웨어</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>업데이트 시간</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>플랫폼 정보</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>프린터 유형</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>빌드 크기</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>예측 정보</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>인쇄 정보</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>생성 시간</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>인쇄 상태</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>모델 크기</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>배경색</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>CMYK 색상 선택기</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>충전 재료</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>유광</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>무거움</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>가벼움</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>무광</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>모델 색상</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>색상 선택(기본적으로 텍스처 덮어쓰기)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>텍스처 덮어쓰기</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>RGB 색상 선택기</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>서포트</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>서포트 강도</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>표면 효과</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>모델</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>이 트레이에서 모델 %1개가 선택됨(전체 %2개)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>연마 레이어</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>수리</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>모델 수리</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>모델 수리 중...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>수리 성공</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>반전된 법선</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>불량 모서리</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>불량 윤곽</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>불량 모서리 인접</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>구멍</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>셸</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>겹친 삼각형</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>교차된 삼각형</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>인쇄 중단</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>카메라</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>계속</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>고객 사용량</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>장치 카메라</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>프린터 상태</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>펌웨어 버전</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC 주소</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>모델 재료 소모량</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>인쇄 일시 정지</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>총 인쇄 레이어</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>프린터 오류</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>프린터 정보</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>프린터 총 가동 시간</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>총 인쇄 시간</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>남은 메모리</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>마지막 재시작</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>소프트웨어 라이선스</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>서포트 재료 소모량</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>UI 버전</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>동영상</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>초기화 실패(장치 없음)!</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>인쇄를 일시 정지하시겠습니까?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>인쇄를 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>작업 세부 정보를 가져오지 못했습니다!</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>작업 이름을 조회하지 못했습니다!</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>인쇄가 일시 정지되었습니다. 프린터를 확인하십시오!</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>시스템 알림</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>모델 결함 보기</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>일부 모델에 결함이 있어 인쇄 문제가 발생할 수 있습니다.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>모델 겹침</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>모델이 겹칩니다! 인쇄할 수 없습니다. 모델을 조정한 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>모델이 프레임을 벗어남</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>모델이 플랫폼 프레임을 벗어났습니다!</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>잉크 정보</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>잉크(%1) 잔량이 부족하여 인쇄할 수 없습니다. 잉크를 보충한 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>잉크(%1) 잔량 감지에 실패했습니다. 올바르게 설치되었는지 확인하십시오!</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>잉크(%1) 온도가 비정상이어서 인쇄할 수 없습니다. 확인한 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>잉크 세부 정보 표시</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>검출 항목</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>전체 면 수</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>새로 가져온 모델에 결함이 있습니다! 확인하시겠습니까?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>바닥면 선택</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>최대 평면</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>수동 바닥면 선택</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>바닥면 선택은 단일 모델 파트에서만 지원됩니다.
여러 모델 파트나 그룹 모델에서는 바닥면을 선택할 수 없습니다.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>프린터 연결됨</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>프린터 연결 끊김</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>프린터 이름</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>프린터 IP</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>잉크 유형</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>스타일 부피</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>슬라이스 예측 정보</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>작업 세부 정보</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>작업 이름</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>제출 시간</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>모두 열기</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>일부 열기</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>인쇄 소요 시간</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>예상 소요 시간</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>인쇄 레이어</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>모델 정보</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>인쇄 크기</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>잉크 예상 사용량</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>잉크 사용량</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>잉크 이름</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>사용량</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>총 잉크 사용량</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>예상 총 잉크 사용량</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>현재 사용 가능한 인쇄 데이터가 없습니다!</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>진행 없음</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>인쇄 작업 개요</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>잉크 잔량</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>작업 이름이 잘못되었습니다!</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>프린터 연결이 비정상입니다!</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>인쇄 모드</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>표준 모드</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>투명 모드</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>작업 이름을 입력하십시오!</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>저장 경로를 선택하십시오!</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>먼저 모델을 선택하십시오!</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>먼저 모델을 불러오십시오!</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>부피가 너무 작은 모델이 있어 슬라이스 또는 인쇄에 실패할 수 있습니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>부피가 너무 작아 슬라이스하거나 인쇄할 수 없는 모델이 있습니다. 모델을 조정하십시오!</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>새로 가져온 모델의 결함 자동 검출</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>현재 프린터가 사용 중이어서 연결할 수 없습니다. 먼저 프린터 연결을 해제하십시오!</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>작업이 일시 정지되었습니다. 프린터를 확인하고 작업을 다시 시작하십시오!</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>작업 일시 정지에 실패했습니다!</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>작업이 중단되었습니다!</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>작업 중단에 실패했습니다!</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>슬라이스 및 전송 중...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>모델 결함 검출 중...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>잉크</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>레이어 데이터가 비어 있습니다!</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>슬라이스 데이터 %1 압축에 실패했습니다!</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>모든 프린터</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>인쇄 최적화 도구</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>프로젝트 정리</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>인쇄 전 검증</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Tessaro에 오신 것을 환영합니다</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>로컬 및 원격 프린터가 프린터 메뉴에 표시됩니다. 사용 가능한 프린터, 진행률, 재료 잔량, 작업 대기열은 물론 가능한 경우 카메라 영상까지 확인할 수 있습니다.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro는 전문 CAD 사용자를 위한 강력하고 사용하기 쉬운 3D 프린팅 소프트웨어입니다.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>이 도구로 트레이 배치를 최적화하고, 재료 속성을 지정하고, 모델을 이동, 회전 및 크기 조정할 수 있습니다.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>프로젝트 패널에서는 삽입한 3D 파일을 관리하고 인쇄 트레이를 한눈에 볼 수 있습니다.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro가 모델을 트레이에 자동으로 배치하여 시간을 절약해 줍니다.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>CAD 파일을 바로 준비하여 다양한 전문가용 Brantel 3D 프린터로 인쇄할 수 있습니다.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>로컬 프린터의 인쇄 기록을 불러오고, 필터링하고, 내보낼 수 있습니다.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>여러 프린터의 인쇄 작업을 효율적으로 예약하고 모니터링할 수 있습니다.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>모델 보기에서는 인쇄의 정확한 공구 경로를 확인하고 모델의 메시 문제를 수리할 수 있습니다.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>선택한 모델을 배열합니다.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>선택한 모델을 자동으로 배치합니다.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>매개변수로 간단한 파트를 만듭니다.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>모델을 선택하고 미러링합니다.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>모델을 선택하고 위치를 변경합니다.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>모델을 선택하고 회전 각도를 변경합니다.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>모델을 선택하고 배율을 설정합니다.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>슬라이스 데이터 폴더 이름</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>모델링 스타일을 설정합니다. 스타일을 추가하고 매개변수를 수정할 수 있습니다.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>슬라이스 기능을 사용하려면 프린터 연결이 필요합니다</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>최적화된 알고리즘으로 이제 일부 결함이 있는 모델도 슬라이스할 수 있어,
인쇄 가능한 모델은 외부 수리 없이 진행할 수 있습니다.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>모델 자동 배치 중 문제가 발생했습니다!</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>서버에 접근하는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>모델 검사 작업이 진행 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>파일 저장 작업이 진행 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>파일 전송 작업이 진행 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>슬라이스 작업이 진행 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>슬라이스 예측이 진행 중입니다. 정말 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>%1 파일이 이미 있습니다. 덮어쓰시겠습니까?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>연결에 실패했습니다!</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>네트워크 오류!</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>새로 가져온 모델을 검사하시겠습니까?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>파일 다운로드 중 문제가 발생했습니다!</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>구성 파일이 저장되었습니다!</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>구성 파일을 불러왔습니다!</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>작업 이름이 인쇄 중인 작업과 중복됩니다. 업로드하기 전에 이름을 바꾸십시오!</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>파일 이름이 너무 깁니다.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>모델 수리에 실패했습니다!</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>색상 메모를 입력하십시오</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>IP 주소를 입력하십시오</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>새 파일 이름을 입력하십시오</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>새 프린터 이름을 입력하십시오</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>슬라이스 파일 이름을 입력하십시오</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>파일 불러오기 실패</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>STL, OBJ, 3MF, STP, STEP, PLY, FBX, GLB, GLTF, WRL 형식을 제외하고는 여러 파일을 한 번에 열 수 없습니다.</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>이 모델이 플랫폼을 벗어났습니다. 플랫폼 위에 놓으시겠습니까?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>플랫폼을 벗어난 모델이 있습니다. 슬라이스를 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>래프트를 추가한 후 높이가 초과되었습니다. 슬라이스를 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>조정된 모델 크기(%1 x %2 x %3 mm)가 출력 부피 180 x 120 x 100 mm를 초과합니다. 슬라이스를 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>총 슬라이스 레이어 수(%1)가 최대 14500 레이어를 초과합니다. 모델이나 슬라이스 매개변수를 조정하십시오!</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>지정한 IP 주소에서 프린터를 찾을 수 없습니다!</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>파일이 없거나 %1 파일을 열 수 있는 응용 프로그램을 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>유지 보수 페이지를 열어 확인하십시오!</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>모델 방향을 조정하는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>메모리가 부족합니다!</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>경로가 잘못되었습니다!</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>프린터가 준비되지 않았습니다!</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>파일 이름이 프린터 대기열의 파일과 중복됩니다. 덮어쓰시겠습니까?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>닫기 전에 이 파일의 변경 내용을 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>반지름은 X/Y의 절반보다 클 수 없습니다!</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>파일 저장 실패</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>저장 경로가 이미 있습니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>보고서가 저장되었습니다!</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>보고서 저장에 실패했습니다!</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>모델이 너무 평평하거나 작아서 인쇄할 수 없습니다: 한 축 방향의 두께가 0.01 mm 미만입니다.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>%1의 메타데이터가 잘못되어 무시했습니다. 모델은 불러왔습니다.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>인쇄 파일 전송 오류</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>슬라이스 데이터 전송이 중단됨</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>슬라이스 데이터 전송이 완료되었습니다!</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>슬라이스 데이터 폴더가 없습니다!</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>tsk 파일이 잘못되었습니다!</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>작업 이름이 tsk 파일과 다릅니다!</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>슬라이스 파일 수가 tsk 파일과 일치하지 않습니다!</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>슬라이스 레이어 데이터를 찾지 못했습니다!</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>프린터의 남은 저장 공간이 부족합니다!</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>파일을 찾지 못했습니다: %1!</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>셸 추출에 성공했습니다!</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>단축키가 충돌합니다. 다시 설정하십시오.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>SLC 표시 정밀도가 변경되었습니다. 새로 불러오는 SLC 모델에 적용됩니다.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>SLC 모델은 슬라이스할 수 없습니다!</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>슬라이스 중단됨</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>슬라이스가 완료되었습니다!</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>슬라이스 오류</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>최신 버전의 Tessaro를 사용 중입니다.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Tessaro의 새 버전이 있습니다. 다운로드하시겠습니까?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>현재 연결을 끊고 %1에 연결하시겠습니까?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>알 수 없는 오류!</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>그래픽 카드가 이전 버전의 OpenGL만 지원합니다. OpenGL 2.1 이상을 지원하도록 드라이버를 업데이트하는 것이 좋습니다.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>같은 이름의 트레이가 이미 있습니다!</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>파일이 없습니다!</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>파일 열기 실패</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>파일 읽기 실패</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>응답 오류</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>시간 초과</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>장비 연결 끊김</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>메모리 비어 있음</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>구성 불러오기 실패</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>모델 불러오기 실패</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>옵션 분석 실패</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>CMYK 변환 실패</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>tzl 파일 저장 실패</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>추천 모델</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>추천 모델 불러오는 중...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>페이지 불러오는 중...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>추천 항목 준비 중...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>추천 모델을 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>네트워크 연결을 확인한 후 다시 시도하십시오.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>페이지를 불러오는 데 시간이 너무 오래 걸렸습니다. 다시 시도하십시오.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>페이지의 내용을 표시할 수 없습니다. 다시 시도하십시오.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>페이지가 예기치 않게 중지되었습니다. 다시 시도하십시오.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>다운로드가 완료되었습니다! 폴더를 여시겠습니까?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>다운로드한 모델이 비어 있습니다!</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>추천 모델 파일 다운로드</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>네트워크에 이상이 있습니다. 네트워크를 확인한 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>완료되지 않은 다운로드 작업이 있습니다. 완료된 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>모델 불러오기 확인 패널 표시</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>표면 매끄러움</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>낮음</translation>
    </message>
    <message>
        <source>High</source>
        <translation>높음</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>모델 불러오기 확인</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>다시 표시하지 않음</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>모델이 플랫폼 아래에 있어 슬라이스할 수 없습니다. 조정한 후 다시 시도하십시오!</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>인쇄 후 모델을 연마하고 오일을 바르면 색상 미리보기와 같은 투명한 외관을 얻을 수 있습니다.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>클릭하여 선택</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>색상 선택</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>손에 잡히는 색을, 한 층씩.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>수리 전과 비교</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>수리 결과 유지 확인</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>다른 모델을 계속 수리하면 현재 수리 결과가 유지됩니다.
계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>퇴화 면 %1, 열린 셸 %2, 방향이 일치하지 않는 셸 %3, 신뢰할 수 없는 셸 %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>감지된 결함</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>감지된 결함(위치는 일부일 수 있음)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>서포트 채움이 시작되기 전 모델 표면에서 안쪽으로의 거리입니다. 전체 인쇄 작업에 적용됩니다.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>구멍 수리됨</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>엔진 초기화 중...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>수리 결과 유지</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>수리 결과를 유지하시겠습니까?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>레이어 데이터 파일 %1이(가) 비어 있거나 불완전하거나 손상되었습니다. 다시 슬라이스하십시오.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>로그 수준</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>모델 수리 확인</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>모델이 겹칩니다! 이 그룹은 분해되어 있으며 겹치는 영역의 재료 소속이 지정되지 않았습니다. 조립 모드로 전환하여 부품 우선순위를 설정하거나, 인쇄 전에 모델 그룹을 해제하십시오.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>완전 투명 효과</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>수리</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>선택한 모델 수리</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>수리 실패 단계: %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>수리 시간이 초과되었습니다. 모델 복잡도를 줄이고 다시 시도하십시오.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>디스크가 가득 찼습니다.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>파일을 쓸 수 없습니다: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>수리: %1(%2초)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>수리한 메시가 검증을 통과하지 못했습니다: 뒤집힌 면 %1, 구멍 %2, 잘못된 모서리 %3, 교차 %4, 겹침 %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>수리 전으로 복원</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>수리된 모델로 돌아가기</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>이 트레이에서 모델 그룹 %1개 선택(총 모델 %2개), 부품 %3/%4개 선택</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>반투명 효과</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>이 모델을 완전 투명 효과로 설정하시겠습니까?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>일부 셸의 방향을 확인할 수 없습니다.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>스타일 이름이 잘못되었습니다!</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>서포트 채움 시작 깊이</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>수리 취소 중</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>입력 확인 중</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>수리한 모델 확인 중</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>구멍 메우는 중</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>진단 로그 (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>진단 로그를 내보냈습니다.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>진단 로그 내보내기...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>진단 로그를 내보내는 중...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>진단 로그를 내보내지 못했습니다: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>메시 검사 중</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>수리한 메시 불러오는 중</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>텍스처 표면 맞추는 중</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>로그 폴더 열기</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>메시 준비 중</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>텍스처 색인 준비 중</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>텍스처 좌표 투영 중</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>메시 재구성 중</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>색상 전송 중</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>로그 폴더를 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>모델 업데이트 중</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>형상 검증 중</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>수리한 메시 쓰는 중</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>트레이 재료</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>파일이 비어 있습니다.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>압축 파일이 손상되었습니다: 목차가 없습니다. 파일이 잘렸을 수 있습니다.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>압축 파일이 손상되었습니다: 파트 %1을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>이 형식 버전은 지원되지 않습니다: %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>파일에 면이 없습니다. 인쇄할 것이 없습니다.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>재질 라이브러리에 지정된 다음 텍스처를 찾을 수 없어 텍스처 없이 모델을 표시합니다:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (복사본)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (복사본 %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>파일을 읽을 수 없습니다: %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>파일에 OBJ 데이터가 없습니다.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>면이 파일에 없는 정점을 가리킵니다: %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>파일에 유한한 수가 아닌 좌표(NaN 또는 무한대)가 있습니다.</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>중단됨</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>승인됨</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>완료됨</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>최초 발생 시간</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>중단됨</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>완료됨</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>인쇄 중</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>대기 중</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>인쇄 중단됨</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>인쇄 완료됨</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>심각한 오류</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>프린터 초기화 중</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>프린터 유지 보수 중</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>인쇄 일시 정지됨</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>인쇄 중</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>프린터 복구 중</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>대기: 인쇄 대기 중</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>Transparent</source>
        <translation>투명</translation>
    </message>
</context>
<context>
    <name>def1</name>
    <message>
        <source>Clear</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>H</source>
        <translation>시</translation>
    </message>
    <message>
        <source>M</source>
        <translation>분</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>견적 작업이 이미 실행 중입니다</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>우선순위 %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>그룹 내 모두 선택</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>부품 우선순위</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>어셈블리 초기화</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>시안</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>마젠타</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>노랑</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>검정</translation>
    </message>
    <message>
        <source>White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>투명</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>서포트</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>증가(&amp;S)</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>감소(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>모두 선택(&amp;S)</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>기본 색상(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>화면 색상 선택(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>사용자 정의 색상(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>사용자 정의 색상에 추가(&amp;A)</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>색조(&amp;E):</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>채도(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>명도(&amp;V):</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>빨강(&amp;R):</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>초록(&amp;G):</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>파랑(&amp;U):</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>커서 위치 %1, %2
ESC를 눌러 취소</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML:</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>What&apos;s This?</source>
        <translation>이것은 무엇입니까?</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>확인(&amp;O)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>실행 취소(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>다시 실행(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>잘라내기(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>복사(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>붙여넣기(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>모두 선택</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>모든 파일 (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>디렉터리</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>열기(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>저장(&amp;S)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1이(가) 이미 있습니다.
바꾸시겠습니까?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
파일을 찾을 수 없습니다.
파일 이름이 올바른지 확인하십시오.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>내 컴퓨터</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>이름 바꾸기(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>삭제(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>숨김 파일 표시(&amp;H)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>상위 디렉터리</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>목록 보기</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>자세히 보기</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>파일 형식:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>디렉터리:</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
디렉터리를 찾을 수 없습니다.
디렉터리 이름이 올바른지 확인하십시오.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>&apos;%1&apos;은(는) 쓰기 금지되어 있습니다.
그래도 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>&apos;%1&apos;을(를) 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>디렉터리를 삭제할 수 없습니다.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>최근 위치</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>다른 이름으로 저장</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>드라이브</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>디렉터리 찾기</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>표시 </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>앞으로</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>새 폴더</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>새 폴더(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>선택(&amp;C)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>파일 이름(&amp;N):</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>찾는 위치:</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>새 폴더 만들기</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>모든 파일 (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>취소(&amp;C)</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>예(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>아니요(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
</TS>
