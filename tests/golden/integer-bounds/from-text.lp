\Problem name: m
Minimize
 o:
  - x@@3 - b@@2 - j@@1 - k@@0

Subject to
 r_1@@0:
  + x@@3 + b@@2 + j@@1 + k@@0 <= 10
Bounds
 b@@2 = 0
 -2 <= j@@1 <= 3
 -inf <= k@@0 <= 1
 0 <= x@@3 <= 1.5
General
 b@@2
 j@@1
 k@@0
End
