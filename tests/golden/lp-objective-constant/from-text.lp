\Problem name: m
Minimize
 o:
  + y@@1 +2 x@@0 -3

Subject to
 c1_1@@0:
  + y@@1 + x@@0 >= 1
Bounds
 0 <= x@@0 <= 10
 -inf <= y@@1 <= +inf
End
